# Coverage-guided fuzzing of the portable logic with libFuzzer, under ASan and UBSan.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CHIPSHEET_FUZZ needs clang on Linux (libFuzzer)")
endif()

# Every object is instrumented for coverage; only the fuzz targets link libFuzzer's main.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# libstdc++ 12 offers std::expected only when the compiler announces concepts of level 202002,
# which clang does from version 19 on (clang 16 announced 201907 whatever -std said).
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    message(FATAL_ERROR "CHIPSHEET_FUZZ needs clang 19 or newer for std::expected")
endif()
