#pragma once
// Asks for an array's memory in large pages, where the system has them: each page of a
// fresh array costs a fault when first written, and a large file read into small pages
// costs tens of thousands of them, more than copying its bytes. A hint only.
#include <QByteArray>

#ifdef __linux__
#include <sys/mman.h>
#endif

inline void adviseLargePages(QByteArray& bytes) {
#ifdef MADV_HUGEPAGE
    constexpr quintptr Large = quintptr(2) << 20;
    const quintptr begin = (quintptr(bytes.data()) + Large - 1) & ~(Large - 1);
    const quintptr end = (quintptr(bytes.data()) + quintptr(bytes.size())) & ~(Large - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(bytes);
#endif
}
