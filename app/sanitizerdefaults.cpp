// Built into every program of a sanitized build, the tests and orbitplot
// alike, so that they behave the same however they are started: stop at
// the first error, return null for an allocation that cannot be had (as
// the program's own checks expect), and leave out the memory that system
// libraries keep until exit.
extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:allocator_may_return_null=1";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libwayland-client.so\n";
}

} // extern "C"
