// A field of this process's /proc/self/status in kB (VmRSS, VmHWM, ...), for
// the development tools that watch their memory; -1 where there is none.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

inline long procStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}
