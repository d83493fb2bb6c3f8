#!/usr/bin/env python3
"""Writes the hostile MS-NRBF streams of fuzz/corpus/nrbf/attack_*.dat and the legal but
unusual layouts of fuzz/corpus/nrbf/layout_*.dat: the attack list the .NET NRBF reader is
tested against (huge counts, deep nesting, cycles, null-run overflow, duplicate ids) and
objects written inline or in another order. Run it from anywhere; it rewrites the files."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nrbf")


def i32(v):
    return struct.pack("<i", v)


def s(text):
    b = text.encode("utf-8") if isinstance(text, str) else text
    n, out = len(b), bytearray()
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out) + b


def header(root=1):
    return b"\x00" + i32(root) + i32(-1) + i32(1) + i32(0)


def lib(lid=2, name="Lib"):
    return b"\x0c" + i32(lid) + s(name)


END = b"\x0b"
GAME_MEMBERS = ["Slots", "MaxUnLockedDroneLevel", "MaxUnLockedTankLevel", "level", "coin", "TotalTank",
                "TotalDrone", "TotalLevelsPlayed", "IsPremium"]


def game_class(oid=1, members=None):
    members = members or GAME_MEMBERS
    out = b"\x05" + i32(oid) + s("Velmo.Data.GameData") + i32(len(members))
    out += b"".join(s(m) for m in members)
    out += bytes(4 if m == "Slots" else 0 for m in members)
    prim = {"coin": 6, "IsPremium": 1}
    for m in members:
        out += (s("Velmo.Data.SlotData[]") + i32(2)) if m == "Slots" else bytes([prim.get(m, 8)])
    return out + i32(2)


def game_values(slots):
    return slots + i32(1) + i32(1) + i32(3) + struct.pack("<d", 250.0) + i32(1) + i32(0) + i32(0) + b"\x00"


def slot_class(oid):
    return b"\x05" + i32(oid) + s("Velmo.Data.SlotData") + i32(2) + s("IsActive") + s("unitID") + \
        b"\x00\x01\x01" + i32(2)


def slot_array(oid, n, elements):
    return b"\x07" + i32(oid) + b"\x00" + i32(1) + i32(n) + b"\x04" + s("Velmo.Data.SlotData") + i32(2) + elements


def ref(oid):
    return b"\x09" + i32(oid)


def string(oid, text):
    return b"\x06" + i32(oid) + s(text)


def game(slots_value, after=b""):
    return header() + lib() + game_class() + game_values(slots_value) + after + END


one_slot = slot_class(4) + b"\x01" + string(5, "tank_01")
FILES = {
    # Legal layouts: objects inline or in another order.
    "layout_inline_array": game(slot_array(3, 1, ref(4)), one_slot),
    "layout_inline_everything": game(slot_array(3, 1, one_slot)),
    "layout_array_first": header() + lib() + slot_array(3, 1, ref(4)) + one_slot + game_class() +
    game_values(ref(3)) + END,
    "layout_trailing_bytes": game(b"\x0a") + b"\x00\xff" * 8,
    "layout_shared_string": game(ref(3), slot_array(3, 2, ref(4) + ref(6)) + slot_class(4) + b"\x01" +
                                 string(5, "") + b"\x01" + i32(6) + i32(4) + b"\x00" + ref(5)),
    # Huge counts.
    "attack_array_length_max": game(ref(3), slot_array(3, 0x7FFFFFFF, b"")),
    "attack_member_count_max": header() + lib() + b"\x05" + i32(1) + s("Velmo.Data.GameData") + i32(0x7FFFFFFF) + END,
    "attack_string_length_max": header() + string(1, "") [:-1] + b"\xff\xff\xff\xff\x07" + END,
    "attack_primitive_array_huge": header() + b"\x0f" + i32(1) + i32(0x7FFFFFFF) + b"\x08" + END,
    "attack_rank_max": header() + b"\x07" + i32(1) + b"\x02" + i32(0x7FFFFFFF) + END,
    # 10,000 nested classes, each holding the next inline.
    "attack_nested_10000": header() + lib() + b"".join(
        b"\x05" + i32(k + 1) + s("C") + i32(1) + s("m") + b"\x02" + i32(2) for k in range(10000)) + END,
    "attack_nested_arrays_10000": header() + b"".join(b"\x10" + i32(k + 1) + i32(1) for k in range(10000)) + END,
    # Cycles: the array holds itself, the slot refers to the root, the root to itself.
    "attack_cycle_array_self": game(ref(3), slot_array(3, 1, ref(3))),
    "attack_cycle_slot_to_root": game(ref(3), slot_array(3, 1, ref(1))),
    "attack_cycle_root_self": game(ref(1)),
    # Null runs past the array, huge, negative, outside arrays.
    "attack_null_run_overflow": game(ref(3), slot_array(3, 2, b"\x0e" + i32(0x7FFFFFFF))),
    "attack_null_run_negative": game(ref(3), slot_array(3, 2, b"\x0e" + i32(-1))),
    "attack_null_run_256_past_end": game(ref(3), slot_array(3, 3, b"\x0d\xff")),
    "attack_null_run_as_member": game(b"\x0d\x02"),
    # Duplicate ids: object, library, class, the array and a slot.
    "attack_duplicate_object": game(ref(3), slot_array(3, 1, ref(4)) + one_slot + string(4, "again")),
    "attack_duplicate_library": header() + lib() + lib() + game_class() + game_values(b"\x0a") + END,
    "attack_duplicate_root": game(b"\x0a", game_class() + game_values(b"\x0a")),
    "attack_duplicate_array_and_slot": game(ref(3), slot_array(3, 1, ref(3)) + slot_class(3) + b"\x01\x0a"),
    # Dangling and odd references.
    "attack_dangling_reference": game(ref(77)),
    "attack_reference_to_string": game(ref(3), string(3, "not an array")),
    "attack_class_with_id_unknown": game(ref(3), slot_array(3, 1, b"\x01" + i32(4) + i32(99) + b"\x01\x0a")),
    "attack_id_zero": header(0) + string(0, "zero") + END,
    "attack_root_missing": header(42) + lib() + game_class() + game_values(b"\x0a") + END,
    # Remoting and unknown records.
    "attack_method_call": header() + b"\x15" + i32(0) + END,
    "attack_unknown_record": header() + b"\x30" + END,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(OUT, name + ".dat"), "wb") as f:
            f.write(data)
    print(f"wrote {len(FILES)} files to {OUT}")


if __name__ == "__main__":
    main()
