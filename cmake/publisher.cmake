# The publisher's facts (publisher.env at the top of the source tree) that the build needs, as
# CHIPSHEET_NAME for each NAME, empty while no fact is set. scripts/publisher_facts.py owns the
# file's rule: it reads the file for CMake, and a fact it refuses stops the configure with what
# it says, so no build takes facts that the README's lines and the manifests would refuse.
include_guard(GLOBAL)
find_package(Python3 3.8 REQUIRED COMPONENTS Interpreter)
set(CHIPSHEET_PUBLISHER_FACTS ${CMAKE_SOURCE_DIR}/publisher.env)
set(publisher_facts_script ${CMAKE_SOURCE_DIR}/scripts/publisher_facts.py)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                          ${CHIPSHEET_PUBLISHER_FACTS}
                                                          ${publisher_facts_script})
set(publisher_facts_commands ${CMAKE_BINARY_DIR}/publisher_facts.cmake)
execute_process(COMMAND ${Python3_EXECUTABLE} ${publisher_facts_script}
                        --cmake ${publisher_facts_commands} ${CHIPSHEET_PUBLISHER_FACTS}
                RESULT_VARIABLE publisher_facts_status
                ERROR_VARIABLE publisher_facts_error)
if(NOT publisher_facts_status EQUAL 0)
    # Indented, CMake prints each line as it is rather than wrapping it.
    string(STRIP "${publisher_facts_error}" publisher_facts_error)
    string(REPLACE "\n" "\n  " publisher_facts_error "  ${publisher_facts_error}")
    message(FATAL_ERROR "The publisher's facts are refused (docs/releasing.md says what they "
                        "may hold):\n${publisher_facts_error}")
endif()
include(${publisher_facts_commands})
