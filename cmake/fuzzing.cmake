# Coverage-guided fuzzing of the portable logic with libFuzzer, under ASan and UBSan.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CHIPSHEET_FUZZ needs clang on Linux (libFuzzer)")
endif()

# Every object is instrumented for coverage; only the fuzz targets link libFuzzer's main.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# libstdc++ 12 offers std::expected only when the compiler announces concepts of level 202002.
# Clang 16 implements what that level adds for it (conditionally trivial special members) but
# still announces 201907, so the header is unlocked by hand when that is the only obstacle.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -std=c++2b)
set(expected_probe "#include <expected>
#include <string>
int main() { std::expected<std::string, int> e{\"x\"}; auto f = e; return f->size() == 1 ? 0 : 1; }")
check_cxx_source_compiles("${expected_probe}" CHIPSHEET_HAVE_EXPECTED)
if(NOT CHIPSHEET_HAVE_EXPECTED)
    set(CMAKE_REQUIRED_DEFINITIONS -D__cpp_concepts=202002L -Wno-macro-redefined)
    check_cxx_source_compiles("${expected_probe}" CHIPSHEET_HAVE_EXPECTED_UNLOCKED)
    unset(CMAKE_REQUIRED_DEFINITIONS)
    if(NOT CHIPSHEET_HAVE_EXPECTED_UNLOCKED)
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot compile std::expected; use clang 16")
    endif()
    add_compile_options(-D__cpp_concepts=202002L -Wno-macro-redefined)
endif()
unset(CMAKE_REQUIRED_FLAGS)
