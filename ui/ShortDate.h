#pragma once
#include <chrono>
#include <string>

// A local date as "YYYY-MM-DD", as the lists of profiles and maps show it.
std::string shortDate(std::chrono::system_clock::time_point t);
