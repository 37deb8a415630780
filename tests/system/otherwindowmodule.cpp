// A window module as another build of the program would leave it: its own
// build's name, and an entry that the program must never call.
extern "C" {

__attribute__((visibility("default"))) extern const char* const orbitplot_window_build;
const char* const orbitplot_window_build = "0.0.0 of another build";

__attribute__((visibility("default"))) int orbitplot_run_window(const void*)
{
    return 99;
}

} // extern "C"
