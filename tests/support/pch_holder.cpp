// The translation unit that carries the test framework's precompiled header
// for every test binary of its set of compile flags (oru_test_pch in
// cmake/oru.cmake): the header is built with it, the binaries reuse it.
