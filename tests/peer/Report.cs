// A plain-text report of an object graph, one line per value, that the C++ tests produce
// the same way from what they read. Floats are reported by their bit pattern and strings
// by their UTF-8 bytes, so nothing is lost or rounded in the comparison.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;

public static class Report
{
    public static string Of(object root)
    {
        var sb = new StringBuilder();
        Walk(sb, "$", root);
        return sb.ToString();
    }

    static void Line(StringBuilder sb, string path, string what)
    {
        sb.Append(path).Append(' ').Append(what).Append('\n');
    }

    static string Hex(byte[] bytes)
    {
        var sb = new StringBuilder(bytes.Length * 2);
        foreach (var b in bytes) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static void Walk(StringBuilder sb, string path, object o)
    {
        if (o == null) { Line(sb, path, "null"); return; }
        Type t = o.GetType();
        if (o is int) { Line(sb, path, "int " + ((int)o).ToString(CultureInfo.InvariantCulture)); return; }
        if (o is float)
        {
            uint bits = BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0);
            Line(sb, path, "float " + bits.ToString("x8"));
            return;
        }
        if (o is bool) { Line(sb, path, "bool " + ((bool)o ? "1" : "0")); return; }
        if (o is string) { Line(sb, path, "string " + Hex(Encoding.UTF8.GetBytes((string)o))); return; }
        if (t.IsGenericType && t.GetGenericTypeDefinition() == typeof(List<>))
        {
            const BindingFlags priv = BindingFlags.Instance | BindingFlags.NonPublic;
            var items = (Array)t.GetField("_items", priv).GetValue(o);
            int size = (int)t.GetField("_size", priv).GetValue(o);
            int version = (int)t.GetField("_version", priv).GetValue(o);
            Line(sb, path, "list size=" + size + " capacity=" + items.Length + " version=" + version);
            for (int i = 0; i < size; i++) Walk(sb, path + "[" + i + "]", items.GetValue(i));
            return;
        }
        Line(sb, path, "class " + t.Name);
        foreach (var f in t.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic))
        {
            if (f.IsNotSerialized) continue;
            Walk(sb, path + "." + f.Name, f.GetValue(o));
        }
    }
}
