/*
 * Builds run-time descriptions of C++ types and uses them to load, save and clone fields and to
 * call methods by name. A module calls ComponentType or StructType on the registry, and the
 * TypeBuilder it gets back fills a TypeInfo with fields and methods. A field stores a locator plus
 * type-erased functions that lead through FieldOps to the Read, Write and Copy templates, which
 * recurse into lists and structs. A plain struct has to be registered before it is read or
 * written, whereas Copy also accepts unregistered ones. Misfits travel up as FieldError, except in
 * method calls, where CallWith turns them into returned text.
 */
#pragma once
// Reflection: each component type (and each plain data struct used inside
// components) registers its fields and methods by name. Scene files set the
// fields by these names; delayed calls, button bindings and remote calls find
// the methods by these names. Registration is explicit, one function per module.
#include <array>
#include <concepts>
#include <functional>
#include <limits>
#include <tuple>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Value.h"
#include "math/Color.h"
#include "math/Quaternion.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace wv {

// A field value that does not fit its field. `where` collects the field path
// ("levels[2].enemyCount") as the error travels up.
class FieldError : public std::runtime_error {
 public:
  explicit FieldError(const std::string& msg) : std::runtime_error(msg) {}
  std::string where;
  // Called from the innermost field outwards. A bad enemyCount in the third level starts as
  // "enemyCount", becomes "[2].enemyCount" and then "levels[2].enemyCount"; the dot is left out
  // before an index or when nothing was collected yet.
  void Prepend(const std::string& part) {
    if (where.empty() || where[0] == '[') where = part + where;
    else where = part + "." + where;
  }
};

// What a field reader needs from the loader: deferred references and assets.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Resolves `path` once every object exists; `assign` returns "" or an error.
  virtual void DeferRef(const std::string& path, std::function<std::string(SceneObject*)> assign) = 0;
  // Data from outside the game (web answers): keys this build does not know
  // are skipped, a null keeps the field as it was, and numbers and booleans
  // fill text fields with their JSON text.
  virtual bool tolerant() const { return false; }
};

// Maps objects of an original subtree to their clones during instantiation.
class CloneContext {
 public:
  std::map<uint64_t, Object*> map;  // original instanceId -> clone
  // An object missing from the map counts as outside the cloned subtree, so the reference goes on
  // pointing at the original. The map therefore has to hold all the clones before fields are
  // copied, or references within the subtree would stay on the originals.
  Object* Remap(Object* original) const {
    if (!original) return nullptr;
    auto it = map.find(original->instanceId());
    return it == map.end() ? original : it->second;
  }
};

// One registered field with its C++ type erased. locate turns the owner's address into the field's
// address, and read, write, copy and check take that address, not the owner's.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void*(void* owner)> locate;
  void (*read)(void* field, const Value& v, ReadContext& ctx) = nullptr;
  Value (*write)(const void* field) = nullptr;
  void (*copy)(const void* src, void* dst, const CloneContext& ctx) = nullptr;
  // Optional: "" when the value read fits, else what is wrong with it (the load then fails).
  std::function<std::string(const void* field)> check;
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  // Returns "" on success or why the arguments did not fit.
  std::function<std::string(Component* self, const std::vector<Value>& args)> call;
};

// Describes one type. The registry owns it and hands out bare pointers, and add refills it in
// place, so code may keep a TypeInfo* but not a pointer into its fields or methods across a new
// registration.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  // Left empty for plain structs, abstract types and types without a default constructor, so test
  // it before calling.
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Checks a component once its scene or template is built and its references
  // are resolved, before anything of it runs: "" when it is fit to run, else
  // what is wrong (the load then fails naming the object and the component).
  std::function<std::string(const Component&)> validate;
  bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;

  // Own fields and methods first, then the base type's.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const TypeInfo* other) const;
  // Every field, base type's first.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;
  bool NameOf(int64_t v, std::string& out) const;
  bool ValueOf(std::string_view n, int64_t& out) const;
};

class TypeRegistry;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : info_(info) {}

  // Inherit the fields and methods registered for base type B.
  template <class B>
  TypeBuilder& base();

  template <class F, class C>
  TypeBuilder& field(std::string name, F C::*member);
  // A field whose value from data must also pass `check` ("" when it fits, else why not).
  template <class F, class C>
  TypeBuilder& field(std::string name, F C::*member, std::string (*check)(const F&));

  template <class C, class R, class... A>
  TypeBuilder& method(std::string name, R (C::*fn)(A...));
  template <class C, class R, class... A>
  TypeBuilder& method(std::string name, R (C::*fn)(A...) const);

  // The check run on each built component of this type (see TypeInfo::validate).
  TypeBuilder& validate(std::function<std::string(const T&)> check) {
    info_->validate = [check = std::move(check)](const Component& c) { return check(static_cast<const T&>(c)); };
    return *this;
  }

  TypeInfo* info() const { return info_; }

 private:
  TypeInfo* info_;
};

// types_ owns the descriptions and the two maps point into it; enumerations are stored by value in
// a table of their own. A C++ type has at most one TypeInfo, however often it is registered.
class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class T>
  TypeBuilder<T> ComponentType(std::string name);
  template <class T>
  TypeBuilder<T> StructType(std::string name);
  template <class E>
  void EnumType(std::string name, std::vector<std::pair<std::string, E>> values);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  // The registered type of T, registering it bare (no fields) if needed.
  template <class T>
  const TypeInfo* Ensure();

 private:
  TypeInfo* add(std::string name, std::type_index type);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, EnumInfo> enums_;
};

// Registers the core's own component types (Transform).
void RegisterCoreTypes();

// ---------------------------------------------------------------------------
// Field codecs: Value <-> C++ field, and copying with reference remapping.

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

namespace reflect_detail {

// A type that converts itself to and from a Value (a handle to live state
// such as a room player) instead of being a registered struct.
template <class T>
concept HasValueCodec = requires(const T& t, const Value& v, T& out, std::string& err) {
  { t.ToValue() } -> std::same_as<Value>;
  { T::FromValue(v, out, err) } -> std::same_as<bool>;
};

std::string Describe(const Value& v);
[[noreturn]] void Fail(const std::string& msg);
float ReadFloat(const Value& v);
int64_t ReadInteger(const Value& v, int64_t lo, int64_t hi);
void ReadFloats(const Value& v, float* out, int n, const char* what);
Value WriteFloat(float f);
std::string RefPath(const Object* o);
std::string FindChildByPathError(SceneObject* obj, const std::string& typeName);
std::string ScalarText(const Value& v);
const TypeInfo* RegisteredStruct(std::type_index t, const char* cppName);

template <class T>
std::string TypeName();

template <class T>
void Read(const Value& v, T& out, ReadContext& ctx);
template <class T>
Value Write(const T& v);
template <class T>
void Copy(const T& src, T& dst, const CloneContext& ctx);

// The data's keys drive the loop, so a field the data leaves out keeps the value it had in out.
// FindField also searches base types, so inherited fields sit at the same level as own ones.
template <class T>
void ReadStruct(const Value& v, T& out, ReadContext& ctx) {
  const TypeInfo* ti = RegisteredStruct(typeid(T), typeid(T).name());
  if (!v.isObject()) Fail("expected an object of " + ti->name + ", got " + Describe(v));
  for (auto& [key, val] : v.asObject()) {
    const FieldInfo* f = ti->FindField(key);
    if (!f) {
      if (ctx.tolerant()) continue;
      FieldError e("unknown field '" + key + "' in " + ti->name);
      throw e;
    }
    if (ctx.tolerant() && val.isNull()) continue;
    try {
      f->read(f->locate(&out), val, ctx);
      // The check follows the read because it judges the converted C++ value. By then the value is
      // already stored, so a failed read leaves out partly filled. A reference whose resolution
      // the context postpones is still null at this point.
      if (f->check)
        if (std::string bad = f->check(f->locate(&out)); !bad.empty()) throw FieldError(bad);
    } catch (FieldError& e) {
      e.Prepend(key);
      throw;
    }
  }
}

// Picks the conversion at compile time from the field's type. The order matters: bool is tested
// before the integers because it counts as integral, and the known classes come before the general
// struct case, which would demand a registration.
template <class T>
void Read(const Value& v, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, Value>) {
    out = v;  // kept as data (event arguments, free-form options)
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.isBool()) Fail("expected true or false, got " + Describe(v));
    out = v.asBool();
  } else if constexpr (std::is_integral_v<T>) {
    // The type's own limits are the allowed range, so a uint8_t field takes 0 to 255, and 256
    // raises an error rather than wrapping to 0.
    out = static_cast<T>(ReadInteger(v, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                     static_cast<int64_t>(std::numeric_limits<T>::max())));
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<T>(ReadFloat(v));
  } else if constexpr (std::is_enum_v<T>) {
    const EnumInfo* ei = TypeRegistry::Get().FindEnum(typeid(T));
    int64_t raw = 0;
    // A name must be registered, while a number is only held to the 32-bit range and may match no
    // entry. Write uses a number for a value it cannot name.
    if (v.isString()) {
      if (!ei || !ei->ValueOf(v.asString(), raw))
        Fail("'" + v.asString() + "' is not a value of " + (ei ? ei->name : std::string("this enumeration")));
    } else if (v.isNumber()) {
      raw = ReadInteger(v, INT32_MIN, INT32_MAX);
    } else {
      Fail("expected an enumeration name or number, got " + Describe(v));
    }
    out = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (ctx.tolerant() && (v.isNumber() || v.isBool())) {
      out = ScalarText(v);
      return;
    }
    if (!v.isString()) Fail("expected a string, got " + Describe(v));
    out = v.asString();
  } else if constexpr (std::is_same_v<T, Vector2>) {
    ReadFloats(v, &out.x, 2, "[x, y]");
  } else if constexpr (std::is_same_v<T, Vector3>) {
    ReadFloats(v, &out.x, 3, "[x, y, z]");
  } else if constexpr (std::is_same_v<T, Vector4>) {
    ReadFloats(v, &out.x, 4, "[x, y, z, w]");
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    // The length decides the meaning: three numbers are Euler angles, four are the raw quaternion
    // parts. [0, 90, 0] goes through Quaternion::Euler, while [0, 0, 0, 1] is stored as given,
    // without normalising. Write emits the four-number form.
    if (v.isArray() && v.size() == 3) {
      Vector3 e;
      ReadFloats(v, &e.x, 3, "[x, y, z]");
      out = Quaternion::Euler(e);
    } else {
      ReadFloats(v, &out.x, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    }
  } else if constexpr (std::is_same_v<T, Color>) {
    if (v.isString()) {
      if (!Color::TryParseHex(v.asString(), out)) Fail("'" + v.asString() + "' is not a #RRGGBB[AA] colour");
    } else if (v.isArray() && v.size() == 3) {
      ReadFloats(v, &out.r, 3, "[r, g, b]");
      out.a = 1;
    } else {
      ReadFloats(v, &out.r, 4, "[r, g, b, a] or \"#RRGGBB\"");
    }
  } else if constexpr (IsVector<T>::value) {
    if (!v.isArray()) Fail("expected a list, got " + Describe(v));
    // Clearing first gives the elements fresh defaults; resize alone would let a field missing
    // from the data keep an old element's value. The list also gets its final size before elements
    // are read, because a reference inside may record its address for later and a reallocation
    // would leave that address dangling.
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        typename T::value_type& elem = out[i];
        Read(v.asArray()[i], elem, ctx);
      } catch (FieldError& e) {
        e.Prepend("[" + std::to_string(i) + "]");
        throw;
      }
    }
  } else if constexpr (IsStdArray<T>::value) {
    if (!v.isArray() || v.size() != out.size())
      Fail("expected a list of " + std::to_string(out.size()) + ", got " + Describe(v));
    for (size_t i = 0; i < out.size(); ++i) {
      try {
        Read(v.asArray()[i], out[i], ctx);
      } catch (FieldError& e) {
        e.Prepend("[" + std::to_string(i) + "]");
        throw;
      }
    }
  } else if constexpr (IsRef<T>::value) {
    using Target = std::remove_pointer_t<decltype(std::declval<T>().get())>;
    // Nulled first so the field is empty until the reference resolves, and stays so if it never
    // does.
    out = nullptr;
    if (v.isNull()) return;
    if (!v.isString()) Fail("expected a reference (an object path or \"@id\"), got " + Describe(v));
    // The lambda keeps the field's address, so the owner must stay in place until assign has run.
    T* slot = &out;
    ctx.DeferRef(v.asString(), [slot](SceneObject* obj) -> std::string {
      if constexpr (std::is_same_v<Target, SceneObject>) {
        *slot = obj;
      } else if constexpr (std::is_same_v<Target, Transform>) {
        *slot = obj->transform();
      } else {
        // The path names just an object; the component is picked by the field's type. Its absence
        // is returned as text because assign may run after this call has ended, when a FieldError
        // could no longer pass through the readers that build the path.
        Target* c = obj->GetComponent<Target>();
        if (!c) return "object '" + obj->path() + "' has no " + TypeName<Target>() + " component";
        *slot = c;
      }
      return {};
    });
  } else if constexpr (IsAssetRef<T>::value) {
    using Target = std::remove_pointer_t<decltype(std::declval<T>().get())>;
    if (v.isNull()) {
      out = T();
      return;
    }
    if (!v.isString()) Fail("expected an asset name, got " + Describe(v));
    std::string err;
    auto asset = Assets::Load<Target>(v.asString(), &err);
    if (!asset) Fail("asset '" + v.asString() + "' " + (err.empty() ? "not found" : "cannot be loaded: " + err));
    out = T(v.asString(), asset);
  } else if constexpr (HasValueCodec<T>) {
    std::string err;
    if (!T::FromValue(v, out, err)) Fail(err);
  } else if constexpr (std::is_class_v<T>) {
    ReadStruct(v, out, ctx);
  } else {
    // The condition depends on T, so the assertion fires only when the template is instantiated
    // for an unsupported type, not when it is parsed.
    static_assert(sizeof(T) == 0, "field type not supported by reflection");
  }
}

template <class T>
Value Write(const T& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_enum_v<T>) {
    const EnumInfo* ei = TypeRegistry::Get().FindEnum(typeid(T));
    std::string n;
    // A value with no registered name, or of an unregistered enumeration, is written as its
    // number.
    if (ei && ei->NameOf(static_cast<int64_t>(v), n)) return Value(n);
    return Value(static_cast<int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    return Value(static_cast<int64_t>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return WriteFloat(static_cast<float>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Value(Value::Array{WriteFloat(v.x), WriteFloat(v.y)});
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Value(Value::Array{WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)});
  } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
    return Value(Value::Array{WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z), WriteFloat(v.w)});
  } else if constexpr (std::is_same_v<T, Color>) {
    return Value(Value::Array{WriteFloat(v.r), WriteFloat(v.g), WriteFloat(v.b), WriteFloat(v.a)});
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    Value::Array a;
    a.reserve(v.size());
    for (auto& e : v) a.push_back(Write(e));
    return Value(std::move(a));
  } else if constexpr (IsRef<T>::value) {
    auto* p = v.get();
    // A component reference shrinks to its object's path, and a null one becomes a null value,
    // which Read takes back as no reference.
    return p ? Value(RefPath(p)) : Value();
  } else if constexpr (IsAssetRef<T>::value) {
    return v ? Value(v.name()) : Value();
  } else if constexpr (HasValueCodec<T>) {
    return v.ToValue();
  } else if constexpr (std::is_class_v<T>) {
    const TypeInfo* ti = RegisteredStruct(typeid(T), typeid(T).name());
    Value o = Value::MakeObject();
    ti->ForEachField([&](const FieldInfo& f) {
      o[f.name] = f.write(f.locate(const_cast<T*>(&v)));
    });
    return o;
  }
}

template <class T>
void Copy(const T& src, T& dst, const CloneContext& ctx) {
  if constexpr (IsRef<T>::value) {
    using Target = std::remove_pointer_t<decltype(std::declval<T>().get())>;
    // Remap returns a plain Object*, and the unchecked cast relies on a clone having the same type
    // as its original.
    dst = static_cast<Target*>(ctx.Remap(src.get()));
  } else if constexpr (IsVector<T>::value) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      // std::vector<bool> yields proxy objects that cannot bind to the T& Copy expects, so its
      // elements are assigned directly.
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        dst[i] = src[i];
      } else {
        Copy(src[i], dst[i], ctx);
      }
    }
  } else if constexpr (IsStdArray<T>::value) {
    for (size_t i = 0; i < src.size(); ++i) Copy(src[i], dst[i], ctx);
  } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> && !IsAssetRef<T>::value &&
                       !std::is_same_v<T, Value> &&
                       !std::is_same_v<T, Vector2> && !std::is_same_v<T, Vector3> &&
                       !std::is_same_v<T, Vector4> && !std::is_same_v<T, Quaternion> &&
                       !std::is_same_v<T, Color>) {
    dst = src;  // plain members; registered fields then remap their references
    // Registration is what makes nested references visible. A struct the registry does not know
    // keeps the plain copy, with its references still aimed at the original objects.
    if (const TypeInfo* ti = TypeRegistry::Get().Find(typeid(T))) {
      ti->ForEachField([&](const FieldInfo& f) {
        f.copy(f.locate(const_cast<T*>(&src)), f.locate(&dst), ctx);
      });
    }
  } else {
    dst = src;
  }
}

template <class T>
std::string TypeName() {
  if (const TypeInfo* ti = TypeRegistry::Get().Find(typeid(T))) return ti->name;
  return typeid(T).name();
}

// Gives each field type plain functions whose void* signatures match FieldInfo's function
// pointers. The casts are unchecked, so the address must come from that field's own locate.
template <class F>
struct FieldOps {
  static void ReadField(void* field, const Value& v, ReadContext& ctx) { Read(v, *static_cast<F*>(field), ctx); }
  static Value WriteField(const void* field) { return Write(*static_cast<const F*>(field)); }
  static void CopyField(const void* src, void* dst, const CloneContext& ctx) {
    Copy(*static_cast<const F*>(src), *static_cast<F*>(dst), ctx);
  }
};

// Method arguments are decoded with references resolved against the loaded scenes.
class ImmediateReadContext : public ReadContext {
 public:
  // Assigns before returning, so the slot it writes need only live for that call; CallWith depends
  // on this, as its decoded arguments are locals.
  void DeferRef(const std::string& path, std::function<std::string(SceneObject*)> assign) override;
};

template <class T, class Fn, class... A, size_t... I>
std::string CallWith(T* self, Fn fn, const std::vector<Value>& args, std::index_sequence<I...>) {
  // Parameters are decoded into values of the decayed type, so a const std::string& parameter
  // refers to a std::string that lives until the method returns. Each decayed type therefore needs
  // a default constructor.
  std::tuple<std::decay_t<A>...> decoded;
  ImmediateReadContext ctx;
  // The comma fold decodes from left to right and stops at the first misfit, so the method does
  // not run unless all its arguments fit.
  try {
    (Read(args[I], std::get<I>(decoded), ctx), ...);
  } catch (const FieldError& e) {
    return std::string("bad argument: ") + e.what();
  }
  (self->*fn)(std::get<I>(decoded)...);
  // An empty string means the call was made. The method's own result is dropped, and exceptions it
  // throws are not caught here.
  return {};
}

}  // namespace reflect_detail

// ---------------------------------------------------------------------------

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  // Ensure makes a bare entry when B has not been registered yet. Registering B later refills the
  // same TypeInfo, so this pointer stays right and the two registrations may come in either order.
  info_->base = TypeRegistry::Get().Ensure<B>();
  return *this;
}

template <class T>
template <class F, class C>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, F C::*member) {
  static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = typeid(F).name();
  // A component owner arrives as a Component*, whose address can differ from that of the T in an
  // object with several base classes. Casting through Component first applies the needed offset;
  // going straight from void* to T* would not.
  if constexpr (std::is_base_of_v<wv::Component, T>) {
    f.locate = [member](void* owner) -> void* {
      return &(static_cast<T*>(static_cast<wv::Component*>(owner))->*member);
    };
  } else {
    f.locate = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
  }
  f.read = &reflect_detail::FieldOps<F>::ReadField;
  f.write = &reflect_detail::FieldOps<F>::WriteField;
  f.copy = &reflect_detail::FieldOps<F>::CopyField;
  info_->fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class F, class C>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, F C::*member, std::string (*check)(const F&)) {
  field(std::move(name), member);
  // field has just appended its entry, so back() is the one to receive the check. The wrapper
  // restores the type that FieldInfo erased.
  info_->fields.back().check = [check](const void* value) { return check(*static_cast<const F*>(value)); };
  return *this;
}

template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::method(std::string name, R (C::*fn)(A...)) {
  static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
  MethodInfo m;
  m.name = std::move(name);
  m.arity = sizeof...(A);
  m.call = [fn](wv::Component* self, const std::vector<Value>& args) -> std::string {
    // The count is tested before decoding because CallWith indexes args by position with no check
    // of its own. One argument for a two-parameter method gives "expects 2 argument(s), got 1".
    if (args.size() != sizeof...(A))
      return "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
    T* t = static_cast<T*>(self);
    return reflect_detail::CallWith<T, R (C::*)(A...), A...>(t, fn, args, std::index_sequence_for<A...>{});
  };
  info_->methods.push_back(std::move(m));
  return *this;
}

// A pointer to a const member function is a separate type that does not match the overload above,
// so the same registration is repeated for it.
template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::method(std::string name, R (C::*fn)(A...) const) {
  MethodInfo m;
  m.name = std::move(name);
  m.arity = sizeof...(A);
  m.call = [fn](wv::Component* self, const std::vector<Value>& args) -> std::string {
    if (args.size() != sizeof...(A))
      return "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
    T* t = static_cast<T*>(self);
    return reflect_detail::CallWith<T, R (C::*)(A...) const, A...>(t, fn, args, std::index_sequence_for<A...>{});
  };
  info_->methods.push_back(std::move(m));
  return *this;
}

namespace reflect_detail {
// Whether T overrides a lifecycle hook: &T::Update names Component::Update
// (and has that exact type) only when nothing between overrides it.
template <class T>
constexpr bool OverridesUpdate = !std::is_same_v<decltype(&T::Update), void (wv::Component::*)()>;
// The type of &T::FixedUpdate names the class that declares the member, so an override inherited
// from a class between T and Component counts as well. Overloading a hook in T would make the
// expression ambiguous and stop the build.
template <class T>
constexpr bool OverridesFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (wv::Component::*)()>;
template <class T>
constexpr bool OverridesLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (wv::Component::*)()>;
}  // namespace reflect_detail

template <class T>
TypeBuilder<T> TypeRegistry::ComponentType(std::string name) {
  static_assert(std::is_base_of_v<wv::Component, T>);
  TypeInfo* ti = add(std::move(name), typeid(T));
  ti->isComponent = true;
  // The test has to be if constexpr because new T() would not compile for an abstract type or one
  // without a default constructor. Such a type is still registered and can serve as a base.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    ti->create = [] { return std::unique_ptr<wv::Component>(new T()); };
  }
  ti->hasUpdate = reflect_detail::OverridesUpdate<T>;
  ti->hasFixedUpdate = reflect_detail::OverridesFixedUpdate<T>;
  ti->hasLateUpdate = reflect_detail::OverridesLateUpdate<T>;
  return TypeBuilder<T>(ti);
}

template <class T>
TypeBuilder<T> TypeRegistry::StructType(std::string name) {
  TypeInfo* ti = add(std::move(name), typeid(T));
  return TypeBuilder<T>(ti);
}

template <class E>
void TypeRegistry::EnumType(std::string name, std::vector<std::pair<std::string, E>> values) {
  EnumInfo ei;
  ei.name = std::move(name);
  for (auto& [n, v] : values) ei.values.emplace_back(n, static_cast<int64_t>(v));
  // Assigning replaces an earlier registration of the same enumeration whole, so names dropped
  // from the new list are no longer accepted.
  enums_[typeid(E)] = std::move(ei);
}

template <class T>
const TypeInfo* TypeRegistry::Ensure() {
  // An existing entry is returned untouched. Going on to ComponentType or StructType would run
  // add, which clears the fields and methods already registered.
  if (const TypeInfo* ti = Find(typeid(T))) return ti;
  if constexpr (std::is_base_of_v<wv::Component, T>) {
    return ComponentType<T>(typeid(T).name()).info();
  } else {
    return StructType<T>(typeid(T).name()).info();
  }
}

// Defined here because its body needs the complete TypeRegistry. Asking for the type of an
// unregistered T registers it bare, so the result is not null.
template <class T>
const TypeInfo* SceneObject::TypeOf() {
  return TypeRegistry::Get().Ensure<T>();
}

}  // namespace wv
