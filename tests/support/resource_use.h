#pragma once

namespace prunko::test {

// What this process uses: its resident memory in MiB, and the processor
// time of all its threads (user and system) in seconds. 0 where unknown.
double ResidentMiB();
double CpuSeconds();

}  // namespace prunko::test
