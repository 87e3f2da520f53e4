#pragma once

// Writers of the game's own files for tests and benchmarks: DAT2 archives, item protos, message files.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemProto.h"

namespace vrok::test {

struct ArchiveFile {
    std::string name; // as stored, backslashes between the parts
    std::string bytes;
    bool compressed = true;
};

inline void putLittle32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline void putBig32(std::string& out, std::size_t at, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
}

inline std::string deflateBytes(std::string_view bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_BEST_SPEED);
    packed.resize(size);
    return packed;
}

// A whole DAT2 archive: the files' data, the directory, its size and the archive's size.
inline std::string Dat2Bytes(const std::vector<ArchiveFile>& files)
{
    std::string data;
    std::string directory;
    putLittle32(directory, static_cast<std::uint32_t>(files.size()));
    for (const ArchiveFile& file : files) {
        const std::string stored = file.compressed ? deflateBytes(file.bytes) : file.bytes;
        putLittle32(directory, static_cast<std::uint32_t>(file.name.size()));
        directory += file.name;
        directory += static_cast<char>(file.compressed ? 1 : 0);
        putLittle32(directory, static_cast<std::uint32_t>(file.bytes.size()));
        putLittle32(directory, static_cast<std::uint32_t>(stored.size()));
        putLittle32(directory, static_cast<std::uint32_t>(data.size()));
        data += stored;
    }
    std::string archive = data + directory;
    putLittle32(archive, static_cast<std::uint32_t>(directory.size()));
    putLittle32(archive, static_cast<std::uint32_t>(archive.size() + 4));
    return archive;
}

// An item proto of the size the game gives its type, with its id (`itemNumber`), its name's message number
// (100 times that) and every field of `fields` that its type has, at the offsets ItemProto names; every other
// byte 0.
inline std::string ProtoBytes(int itemNumber, const ItemProto& fields)
{
    static constexpr std::size_t kSizes[] = {129, 65, 125, 122, 81, 69, 61};
    std::string proto(kSizes[fields.type], '\0');
    putBig32(proto, 0x00, itemNumber);
    putBig32(proto, 0x04, 100 * itemNumber);
    putBig32(proto, 0x08, fields.fid);
    putBig32(proto, 0x0C, fields.lightDistance);
    putBig32(proto, 0x10, fields.lightIntensity);
    putBig32(proto, 0x14, fields.flags);
    putBig32(proto, 0x1C, fields.script);
    putBig32(proto, 0x20, fields.type);
    switch (fields.type) {
    case 0: // ARMOR
        putBig32(proto, 0x39, fields.armorClass);
        for (std::size_t t = 0; t < 7; ++t) {
            putBig32(proto, 0x3D + 4 * t, fields.damageResistance[t]);
            putBig32(proto, 0x59 + 4 * t, fields.damageThreshold[t]);
        }
        putBig32(proto, 0x75, fields.perk);
        putBig32(proto, 0x79, fields.maleFid);
        putBig32(proto, 0x7D, fields.femaleFid);
        break;
    case 3: // WEAPON
        putBig32(proto, 0x39, fields.animationCode);
        putBig32(proto, 0x71, fields.ammoPid);
        putBig32(proto, 0x75, fields.magazine);
        break;
    case 4: // AMMO
        putBig32(proto, 0x3D, fields.boxSize);
        break;
    case 5: // MISC
        putBig32(proto, 0x41, fields.charges);
        break;
    case 6: // KEY
        putBig32(proto, 0x39, fields.keyCode);
        break;
    default: break;
    }
    return proto;
}

// A proto of `type` whose other fields are 0; a weapon with its default ammo and magazine capacity.
inline std::string ProtoBytes(int itemNumber, int type, std::int32_t magazine = 0, std::int32_t ammo = 0)
{
    ItemProto fields;
    fields.fid = 0;
    fields.script = 0;
    fields.type = type;
    fields.magazine = magazine;
    fields.ammoPid = ammo;
    fields.perk = 0;
    fields.maleFid = 0;
    fields.femaleFid = 0;
    return ProtoBytes(itemNumber, fields);
}

// A scenery proto: its pid (0x02000000 | `number`) at 0x00, its name's message number at 0x04, its type (door 0,
// stairs 1, elevator 2, ladder up 3, ladder down 4, generic 5) at 0x20, then the material and the type's own data;
// every other byte 0.
inline std::string SceneryProtoBytes(int number, std::int32_t type)
{
    std::string proto(type == 5 ? 0x2C : 0x34, '\0');
    putBig32(proto, 0x00, 0x02000000 | number);
    putBig32(proto, 0x04, 100 * number);
    putBig32(proto, 0x20, type);
    return proto;
}

// Scenery k of type `types`[k - 1] as master.dat holds it: the protos and proto/scenery/scenery.lst naming them
// (in upper case when `upperCaseList`: the names are matched ignoring case).
inline std::vector<ArchiveFile> SceneryFiles(const std::vector<std::int32_t>& types, bool upperCaseList = false)
{
    std::vector<ArchiveFile> files;
    std::string list;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const std::string number = std::to_string(k);
        const std::string name = std::string(8 - number.size(), '0') + number;
        list += name + (upperCaseList ? ".PRO" : ".pro") + "\r\n";
        files.push_back({"proto\\scenery\\" + name + ".pro", SceneryProtoBytes(k, types[i])});
    }
    files.push_back({"proto\\scenery\\scenery.lst", list});
    return files;
}

inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A game of three items as loose files in `game`: 1 an armor, 2 a weapon whose magazine holds 8 of item 3, 3 its
// ammo; protos 00000001.pro to 00000003.pro, fallout2.cfg naming `language` and that language's pro_item.msg with
// `names` (UTF-8) as the items' names.
inline void WriteThreeItemGame(const std::filesystem::path& game, const std::string& language,
                               const std::array<std::string, 3>& names)
{
    WriteFileBytes(game / "fallout2.cfg", "[system]\nlanguage=" + language + "\n");
    WriteFileBytes(game / "data/proto/items/items.lst", "00000001.pro\n00000002.pro\n00000003.pro\n");
    WriteFileBytes(game / "data/proto/items/00000001.pro", ProtoBytes(1, 0));
    WriteFileBytes(game / "data/proto/items/00000002.pro", ProtoBytes(2, 3, 8, 3));
    WriteFileBytes(game / "data/proto/items/00000003.pro", ProtoBytes(3, 4));
    WriteFileBytes(game / "data/text" / language / "game/pro_item.msg",
                   "{100}{}{" + names[0] + "}\n{200}{}{" + names[1] + "}\n{300}{}{" + names[2] + "}\n");
}

struct UnmoddedItem {
    int type = 0;
    std::string name;
    int number1 = 0;
    int number2 = 0;
};

inline int TypeOfWord(std::string_view word)
{
    static constexpr std::string_view kWords[] = {"ARMOR", "CONTAINER", "DRUG", "WEAPON", "AMMO", "MISC", "KEY"};
    for (int i = 0; i < 7; ++i) {
        if (kWords[i] == word) {
            return i;
        }
    }
    return -1;
}

// The unmodded game's items from the item facts (pid, category, name, number1, number2), item k at k - 1.
inline std::vector<UnmoddedItem> ReadUnmoddedItems(const std::filesystem::path& tsv)
{
    std::vector<UnmoddedItem> items;
    std::istringstream lines(ReadFileBytes(tsv));
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        if (fields.size() < 5) {
            continue;
        }
        items.push_back({TypeOfWord(fields[1]), fields[2], std::stoi(fields[3]), std::stoi(fields[4])});
    }
    return items;
}

// The proto of item `k` of the unmodded game's items, its type and weapon numbers from the item facts and the
// rest as the game's own protos have them: an art index for the picture, the flags most items carry, no light and
// no script; a box of 24 rounds; the 0xCCCCCCCC the game's misc protos mostly hold as charges; armor with the
// perks of the game's power and combat armors and a look for each sex.
inline ItemProto UnmoddedProto(int k, const UnmoddedItem& item)
{
    ItemProto proto;
    proto.type = item.type;
    proto.fid = 0x00000000 | (k % 400 + 1); // items' art, type 0
    proto.flags = static_cast<std::int32_t>(0xA0000008u);
    switch (item.type) {
    case 0: {
        const bool power = item.name.find("Power Armor") != std::string::npos;
        const bool advanced = item.name.starts_with("Adv");
        if (power) {
            proto.perk = advanced ? (item.name.ends_with("MKII") ? 69 : 68) : 62;
        } else if (item.name.starts_with("Combat Armor") || item.name == "Brotherhood Armor") {
            proto.perk = 63;
        }
        proto.armorClass = 5 + k % 25;
        for (std::size_t t = 0; t < 7; ++t) {
            proto.damageResistance[t] = static_cast<std::int32_t>((k + 3 * t) % 40);
            proto.damageThreshold[t] = static_cast<std::int32_t>((k + t) % 8);
        }
        proto.maleFid = 0x01000000 | (0x10 + 2 * (k % 20));
        proto.femaleFid = proto.maleFid + 1;
        break;
    }
    case 3:
        proto.ammoPid = item.number2;
        proto.magazine = item.number1;
        proto.animationCode = item.number1 == 0 ? 1 + k % 4 : 5 + k % 4; // a melee weapon's or a gun's
        break;
    case 4: proto.boxSize = 24; break;
    case 5: proto.charges = static_cast<std::int32_t>(0xCCCCCCCCu); break;
    case 6: proto.keyCode = k; break;
    default: break;
    }
    return proto;
}

// The files of the unmodded game's items as master.dat holds them: items.lst naming `protoNames`, a proto for
// each item (UnmoddedProto) and the English pro_item.msg.
inline std::vector<ArchiveFile> UnmoddedItemFiles(const std::vector<UnmoddedItem>& items,
                                                  const std::vector<std::string>& protoNames)
{
    std::vector<ArchiveFile> files;
    std::string list;
    std::string messages;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        list += protoNames[i] + "\r\n";
        messages += "{" + std::to_string(100 * k) + "}{}{" + items[i].name + "}\r\n";
        files.push_back({"proto\\items\\" + protoNames[i], ProtoBytes(k, UnmoddedProto(k, items[i]))});
    }
    files.push_back({"proto\\items\\items.lst", list});
    files.push_back({"text\\english\\game\\pro_item.msg", messages});
    return files;
}

// The unmodded game's items as loose files under `data`, the game's data folder: UnmoddedItemFiles with the protos
// named as the game names its own, 00000001.pro for item 1 on.
inline void WriteUnmoddedItemsAsLooseFiles(const std::filesystem::path& data, const std::vector<UnmoddedItem>& items)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        names.push_back(std::string(8 - number.size(), '0') + number + ".pro");
    }
    for (const ArchiveFile& file : UnmoddedItemFiles(items, names)) {
        std::string path = file.name;
        std::replace(path.begin(), path.end(), '\\', '/');
        WriteFileBytes(data / path, file.bytes);
    }
}

// Archive files as loose files under `data`, the game's data folder.
inline void WriteLooseFiles(const std::filesystem::path& data, const std::vector<ArchiveFile>& files)
{
    for (const ArchiveFile& file : files) {
        std::string path = file.name;
        std::replace(path.begin(), path.end(), '\\', '/');
        WriteFileBytes(data / path, file.bytes);
    }
}

// The lines of a list file such as items.lst, without their line ends.
inline std::vector<std::string> ListLines(const std::filesystem::path& path)
{
    std::vector<std::string> names;
    std::istringstream lines(ReadFileBytes(path));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        names.push_back(line);
    }
    return names;
}

// A mod's data folder (`mod`/data, the Unofficial Patch's for one) copied into `game` over a master.dat of `items`,
// their protos named as the mod's items.lst names its first ones.
inline void WriteModOverUnmoddedGame(const std::filesystem::path& game, const std::filesystem::path& mod,
                                     const std::vector<UnmoddedItem>& items)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names = ListLines(mod / "data/proto/items/items.lst");
    names.resize(items.size());
    WriteFileBytes(game / "master.dat", Dat2Bytes(UnmoddedItemFiles(items, names)));
    fs::copy(mod / "data", game / "data", fs::copy_options::recursive);
    // The shared data may be read-only; Windows then refuses to remove the copies.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "data")) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
}

} // namespace vrok::test
