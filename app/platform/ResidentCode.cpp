#include "app/platform/ResidentCode.hpp"

#include <cstdint>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fr {

#if defined(__linux__) && defined(MADV_DONTNEED)
namespace {

// True when the object's code pages may have been changed after loading (text relocations).
bool HasTextRelocations(const dl_phdr_info& object) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_DYNAMIC) continue;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + segment.p_vaddr);
             entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL) return true;
            if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)) return true;
        }
    }
    return false;
}

// Whether [start, end) overlaps the part the loader makes read-only after relocating it.
bool OverlapsRelro(const dl_phdr_info& object, std::uintptr_t start, std::uintptr_t end) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_GNU_RELRO) continue;
        const std::uintptr_t from = object.dlpi_addr + segment.p_vaddr;
        if (start < from + segment.p_memsz && from < end) return true;
    }
    return false;
}

// The kernel's own code page (the vDSO) is listed like a library but has no file behind it.
bool IsKernelsOwn(const dl_phdr_info& object) {
    const std::uintptr_t kernels = getauxval(AT_SYSINFO_EHDR);
    for (int i = 0; kernels && i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        const std::uintptr_t from = object.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && kernels >= from && kernels < from + segment.p_memsz) return true;
    }
    return false;
}

int DropObject(dl_phdr_info* object, size_t, void* released) {
    if (IsKernelsOwn(*object) || HasTextRelocations(*object)) return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        // Loaded, never writable, and wholly the file's bytes (no zero-filled tail).
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) || segment.p_filesz != segment.p_memsz)
            continue;
        // Whole pages inside the segment only: a page it shares with a writable one stays.
        const std::uintptr_t start = (object->dlpi_addr + segment.p_vaddr + page - 1) & ~(page - 1);
        const std::uintptr_t end = (object->dlpi_addr + segment.p_vaddr + segment.p_memsz) & ~(page - 1);
        if (end <= start || OverlapsRelro(*object, start, end)) continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            *static_cast<std::size_t*>(released) += end - start;
    }
    return 0;
}

}  // namespace

std::size_t ResidentCode::Release() {
    std::size_t released = 0;
    dl_iterate_phdr(DropObject, &released);
    return released;
}

#else

std::size_t ResidentCode::Release() {
    return 0;
}

#endif

}  // namespace fr
