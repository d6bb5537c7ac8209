# The publisher's facts (publisher.env at the top of the source tree) that the build needs: each
# NAME=value line sets CHIPSHEET_NAME, an empty value leaving it empty. scripts/publisher_facts.py
# owns the rules of the file (every fact or none, and their forms), and the tests hold the
# committed file to them.
include_guard(GLOBAL)
set(CHIPSHEET_PUBLISHER_FACTS ${CMAKE_SOURCE_DIR}/publisher.env)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                          ${CHIPSHEET_PUBLISHER_FACTS})
file(STRINGS ${CHIPSHEET_PUBLISHER_FACTS} publisher_facts REGEX "^[A-Z_]+=")
foreach(fact IN LISTS publisher_facts)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" fact "${fact}")
    set(CHIPSHEET_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
