#pragma once

// Writers of the game's own files for tests and benchmarks: DAT2 archives, item protos, message files.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vrok::testing_files {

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

// An item proto of the size the game gives its type, with its id, name's message number and type; a weapon
// also with its default ammo and magazine capacity.
inline std::string ProtoBytes(int itemNumber, int type, std::int32_t magazine = 0, std::int32_t ammo = 0)
{
    static constexpr std::size_t kSizes[] = {129, 65, 125, 122, 81, 69, 61};
    std::string proto(kSizes[type], '\0');
    putBig32(proto, 0x00, itemNumber);
    putBig32(proto, 0x04, 100 * itemNumber);
    putBig32(proto, 0x20, type);
    if (type == 3) {
        putBig32(proto, 0x71, ammo);
        putBig32(proto, 0x75, magazine);
    }
    return proto;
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

// The files of the unmodded game's items as master.dat holds them: items.lst naming `protoNames`, a proto for
// each item and the English pro_item.msg.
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
        files.push_back(
            {"proto\\items\\" + protoNames[i], ProtoBytes(k, items[i].type, items[i].number1, items[i].number2)});
    }
    files.push_back({"proto\\items\\items.lst", list});
    files.push_back({"text\\english\\game\\pro_item.msg", messages});
    return files;
}

} // namespace vrok::testing_files
