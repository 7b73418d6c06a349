/*
 * Maps the numeric codes of the stream format to readable names. Both functions are plain switches
 * that return string literals, so the pointers stay valid for the whole process and nobody frees
 * them. They differ on codes they do not know: the record lookup gives null, the primitive lookup
 * a fallback text.
 */
#include "nrbf/NrbfTypes.h"

namespace wv {

// Takes the raw byte, since a stream can hold any value there. The enum has a fixed underlying
// type, so the cast is defined even for a code without an enumerator. Codes 18 to 20, for
// instance, match no case and end at the null return, which a caller must test before building a
// message.
const char* NrbfRecordTypeName(uint8_t code) {
  switch (static_cast<NrbfRecordType>(code)) {
    // This text differs from the enumerator's name, so a search for one does not find the other.
    case NrbfRecordType::SerializedStreamHeader:
      return "SerializationHeader";
    case NrbfRecordType::ClassWithId:
      return "ClassWithId";
    case NrbfRecordType::SystemClassWithMembers:
      return "SystemClassWithMembers";
    case NrbfRecordType::ClassWithMembers:
      return "ClassWithMembers";
    case NrbfRecordType::SystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case NrbfRecordType::ClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case NrbfRecordType::BinaryObjectString:
      return "BinaryObjectString";
    case NrbfRecordType::BinaryArray:
      return "BinaryArray";
    case NrbfRecordType::MemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case NrbfRecordType::MemberReference:
      return "MemberReference";
    case NrbfRecordType::ObjectNull:
      return "ObjectNull";
    case NrbfRecordType::MessageEnd:
      return "MessageEnd";
    case NrbfRecordType::BinaryLibrary:
      return "BinaryLibrary";
    case NrbfRecordType::ObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case NrbfRecordType::ObjectNullMultiple:
      return "ObjectNullMultiple";
    case NrbfRecordType::ArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case NrbfRecordType::ArraySingleObject:
      return "ArraySingleObject";
    case NrbfRecordType::ArraySingleString:
      return "ArraySingleString";
    case NrbfRecordType::MethodCall:
      return "MethodCall";
    case NrbfRecordType::MethodReturn:
      return "MethodReturn";
  }
  return nullptr;
}

// Never null, so the result can be joined straight into a std::string, as the writer's messages
// do. Code 4 has no enumerator and gives the fallback text.
const char* NrbfPrimitiveTypeName(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::None:
      return "none";
    case NrbfPrimitiveType::Boolean:
      return "Boolean";
    case NrbfPrimitiveType::Byte:
      return "Byte";
    case NrbfPrimitiveType::Char:
      return "Char";
    case NrbfPrimitiveType::Decimal:
      return "Decimal";
    case NrbfPrimitiveType::Double:
      return "Double";
    case NrbfPrimitiveType::Int16:
      return "Int16";
    case NrbfPrimitiveType::Int32:
      return "Int32";
    case NrbfPrimitiveType::Int64:
      return "Int64";
    case NrbfPrimitiveType::SByte:
      return "SByte";
    case NrbfPrimitiveType::Single:
      return "Single";
    case NrbfPrimitiveType::TimeSpan:
      return "TimeSpan";
    case NrbfPrimitiveType::DateTime:
      return "DateTime";
    case NrbfPrimitiveType::UInt16:
      return "UInt16";
    case NrbfPrimitiveType::UInt32:
      return "UInt32";
    case NrbfPrimitiveType::UInt64:
      return "UInt64";
    case NrbfPrimitiveType::Null:
      return "Null";
    case NrbfPrimitiveType::String:
      return "String";
  }
  return "unknown primitive";
}

}  // namespace wv
