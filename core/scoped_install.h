#pragma once

namespace prunko {

// Installs a replacement of a process-wide service (the clock, the
// desktop, the prompt) for the lifetime of a scope, then puts back the one
// that was installed before.
template <typename T, T* (*Installed)(), void (*Install)(T*)>
class ScopedInstall {
 public:
  explicit ScopedInstall(T& replacement) : previous_(Installed()) { Install(&replacement); }
  ~ScopedInstall() { Install(previous_); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

 private:
  T* const previous_;
};

}  // namespace prunko
