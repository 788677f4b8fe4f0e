#pragma once
// A look at a module's file before it is opened: dlopen maps a shared object by what its header
// says, so a file cut short (a broken copy, a full disk during an install) is mapped past its end
// and the first touch of a missing page kills the process with SIGBUS. Reading the ELF header and
// the tables it points at costs two small reads and catches every cut that leaves a segment,
// or the section table at the file's end, beyond the last byte.

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace eng {

/// Why the file at `path` cannot be a whole shared object of this machine's kind, in words for a
/// log line ("" when it can): missing, not a regular file, not ELF, or cut short.
inline std::string moduleFileProblem(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closing{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    const auto size = static_cast<unsigned long long>(st.st_size);
    auto readAt = [&](void* into, std::size_t bytes, unsigned long long at) {
        return ::pread(fd, into, bytes, static_cast<off_t>(at)) == static_cast<ssize_t>(bytes);
    };
    auto cut = [&](unsigned long long needed) {
        return "cut short: " + std::to_string(size) + " bytes where its own header counts at least " +
               std::to_string(needed);
    };
    ElfW(Ehdr) header;
    if (size < sizeof header || !readAt(&header, sizeof header, 0)) return cut(sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not a shared object (no ELF header)";
    const unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (header.e_ident[EI_CLASS] != nativeClass || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return "not a shared object of this machine's kind";
    const unsigned long long programEnd = header.e_phoff + 1ULL * header.e_phnum * header.e_phentsize;
    if (programEnd > size) return cut(programEnd);
    // The section table sits at the very end of a linked module: a cut anywhere takes it first.
    if (header.e_shoff != 0) {
        const unsigned long long sectionEnd = header.e_shoff + 1ULL * header.e_shnum * header.e_shentsize;
        if (sectionEnd > size) return cut(sectionEnd);
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) return cut(programEnd);
    for (const auto& segment : segments)
        if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) {
            const unsigned long long end = segment.p_offset + segment.p_filesz;
            if (end > size) return cut(end);
        }
    return "";
}

}  // namespace eng
