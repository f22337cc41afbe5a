#include "oru/core/damaged_files.h"

namespace core {

void DamagedFiles::Report(const std::string& file, Fault fault, const std::string& problem, Need need)
{
    // A copy: the handler may install another one while it runs.
    const Handler handler = handler_;
    if (handler)
        handler(file, fault, problem, need);
}

} // namespace core
