// The reference peer: the runtime's own BinaryFormatter writes and reads the save files.
//   write-cases DIR        writes DIR/NAME.bin and DIR/NAME.report for every case
//   report FILE...         reads each FILE, writes FILE.report (or FILE.error with the failure)
//   bench ITERATIONS FILE...  times load and save of each file's graph, prints "FILE load_ns save_ns"
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class Program
{
    static byte[] Serialize(object o)
    {
        var ms = new MemoryStream();
        new BinaryFormatter().Serialize(ms, o);
        return ms.ToArray();
    }

    static object Deserialize(byte[] bytes)
    {
        return new BinaryFormatter().Deserialize(new MemoryStream(bytes));
    }

    static void WriteCases(string dir)
    {
        Directory.CreateDirectory(dir);
        foreach (var c in Cases.All)
        {
            object graph = c.Value();
            File.WriteAllBytes(Path.Combine(dir, c.Key + ".bin"), Serialize(graph));
            File.WriteAllText(Path.Combine(dir, c.Key + ".report"), Report.Of(graph));
        }
    }

    static void ReportFiles(string[] files)
    {
        foreach (var f in files)
        {
            try
            {
                File.WriteAllText(f + ".report", Report.Of(Deserialize(File.ReadAllBytes(f))));
            }
            catch (Exception e)
            {
                File.WriteAllText(f + ".error", e.GetType().Name + ": " + e.Message);
            }
        }
    }

    // The best of five rounds, after a warm-up, so that a busy machine skews it least.
    static double NanosPerOp(int iterations, Action op)
    {
        for (int i = 0; i < iterations / 10 + 1; i++) op();
        double best = double.MaxValue;
        for (int round = 0; round < 5; round++)
        {
            var sw = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) op();
            best = Math.Min(best, sw.Elapsed.TotalMilliseconds * 1e6 / iterations);
        }
        return best;
    }

    static void Bench(int iterations, string[] files)
    {
        foreach (var f in files)
        {
            byte[] bytes = File.ReadAllBytes(f);
            object graph = Deserialize(bytes);
            double load = NanosPerOp(iterations, () => Deserialize(bytes));
            double save = NanosPerOp(iterations, () => Serialize(graph));
            Console.WriteLine(f + " " + load.ToString("F0") + " " + save.ToString("F0"));
        }
    }

    public static int Main(string[] args)
    {
        if (args.Length >= 2 && args[0] == "write-cases") { WriteCases(args[1]); return 0; }
        if (args.Length >= 1 && args[0] == "report")
        {
            var files = new string[args.Length - 1];
            Array.Copy(args, 1, files, 0, files.Length);
            ReportFiles(files);
            return 0;
        }
        if (args.Length >= 3 && args[0] == "bench")
        {
            var files = new string[args.Length - 2];
            Array.Copy(args, 2, files, 0, files.Length);
            Bench(int.Parse(args[1]), files);
            return 0;
        }
        Console.Error.WriteLine("usage: write-cases DIR | report FILE... | bench ITERATIONS FILE...");
        return 2;
    }
}
