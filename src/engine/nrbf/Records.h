#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Record, type and primitive codes of the MS-NRBF binary format.
namespace engine::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0, // not a primitive
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

std::string_view RecordName(std::uint8_t code);
std::string_view PrimitiveName(PrimitiveType type);

// A string's length prefix: seven bits a byte, low bits first, at most 5 bytes at `p`;
// returns how many it took.
inline std::size_t PutLengthPrefix(std::uint8_t* p, std::uint32_t n) {
    std::size_t used = 0;
    while (n >= 0x80) {
        p[used++] = static_cast<std::uint8_t>(n | 0x80);
        n >>= 7;
    }
    p[used++] = static_cast<std::uint8_t>(n);
    return used;
}

} // namespace engine::nrbf
