#include "tests/reconnect/freed_ranges.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace varkell::reconnect_testing {
namespace {

struct Range {
    uintptr_t start;
    uintptr_t end;
};

struct LoadedObject {
    std::string name;
    uintptr_t base;
    std::vector<Range> ranges;
    bool operator==(const LoadedObject& other) const { return name == other.name && base == other.base; }
};

std::atomic<std::size_t> reserved{0};

int collect(dl_phdr_info* info, size_t, void* data) {
    auto& objects = *static_cast<std::vector<LoadedObject>*>(data);
    // The program itself and the kernel's page have no file name; neither is ever freed.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    LoadedObject object{info->dlpi_name, info->dlpi_addr, {}};
    for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = info->dlpi_phdr[index];
        if (header.p_type != PT_LOAD || header.p_memsz == 0) continue;
        const uintptr_t start = (info->dlpi_addr + header.p_vaddr) & ~(page - 1);
        const uintptr_t end = (info->dlpi_addr + header.p_vaddr + header.p_memsz + page - 1) & ~(page - 1);
        object.ranges.push_back({start, end});
    }
    objects.push_back(std::move(object));
    return 0;
}

std::vector<LoadedObject> loadedObjects() {
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(collect, &objects);
    return objects;
}

void reserve(const Range& range) {
    void* wanted = reinterpret_cast<void*>(range.start);
    // Never over anything mapped meanwhile: only the hole the library left.
    void* got = mmap(wanted, range.end - range.start, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) return;
    if (got != wanted) {  // a kernel that ignores MAP_FIXED_NOREPLACE
        munmap(got, range.end - range.start);
        return;
    }
    ++reserved;
}

}  // namespace

std::size_t reservedFreedRanges() { return reserved.load(); }

}  // namespace varkell::reconnect_testing

// Every dlclose of the process lands here first: this program defines the
// name, and a program's own definitions come before any library's.
extern "C" int dlclose(void* handle) {
    using namespace varkell::reconnect_testing;
    using Close = int(void*);
    static Close* const realClose = reinterpret_cast<Close*>(dlsym(RTLD_NEXT, "dlclose"));
    const std::vector<LoadedObject> before = loadedObjects();
    const int result = realClose(handle);
    const std::vector<LoadedObject> after = loadedObjects();
    for (const LoadedObject& object : before) {
        if (std::find(after.begin(), after.end(), object) != after.end()) continue;
        for (const Range& range : object.ranges) reserve(range);
    }
    return result;
}
