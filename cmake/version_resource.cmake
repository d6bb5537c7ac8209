# Windows metadata of a shipped program: the version resource that Explorer's Properties show,
# and the application manifest. Both come from the project version, declared once in project(),
# and the publisher's facts (publisher.env): the company is the publisher once named, the
# authors until then, and the home page, once there is one, is the comment.
include(${CMAKE_CURRENT_LIST_DIR}/publisher.cmake)
set(CHIPSHEET_AUTHORS "the chipsheet authors")
set(CHIPSHEET_COPYRIGHT "Copyright (c) 2026 ${CHIPSHEET_AUTHORS}")
set(CHIPSHEET_COMPANY_NAME "${CHIPSHEET_AUTHORS}")
if(NOT CHIPSHEET_PUBLISHER_NAME STREQUAL "")
    set(CHIPSHEET_COMPANY_NAME "${CHIPSHEET_PUBLISHER_NAME}")
endif()
# A line of its own in the resource script: without a home page, an empty line, and the
# resource holds no Comments value.
set(CHIPSHEET_HOME_PAGE_VALUE "")
if(NOT CHIPSHEET_HOME_PAGE STREQUAL "")
    set(CHIPSHEET_HOME_PAGE_VALUE "VALUE \"Comments\", \"${CHIPSHEET_HOME_PAGE}\"")
endif()
set(CHIPSHEET_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/windows_app.manifest)
set(CHIPSHEET_VERSION_RC_IN ${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in)

#   chipsheet_add_version_resource(TARGET "File description")
function(chipsheet_add_version_resource target description)
    set(file_name ${target}${CMAKE_EXECUTABLE_SUFFIX})
    set(manifest ${CHIPSHEET_MANIFEST})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${CHIPSHEET_VERSION_RC_IN} ${rc} @ONLY)
    # windres reads the manifest itself, so the build does not see it as an input.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
    target_sources(${target} PRIVATE ${rc})
endfunction()
