// Chromium inside Qt WebEngine is not built with the sanitizers. Under ASan
// its own new/delete size mismatches, and the memory it and the fontconfig
// it loads keep until the process ends, are not this program's: the web
// test program tells ASan so (the environment's options still apply).

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libfontconfig.so\n";
}
#endif
