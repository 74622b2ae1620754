# nlohmann/json for the cross build. Debian's nlohmann-json3-dev is header-only and the same for
# every target, but its own package file offers all of /usr/include, whose C library headers must
# never reach the cross compiler: this one offers its folder alone.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(_quintor_json_dir ${CMAKE_BINARY_DIR}/host-headers)
    file(MAKE_DIRECTORY ${_quintor_json_dir})
    file(CREATE_LINK /usr/include/nlohmann ${_quintor_json_dir}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_quintor_json_dir})
endif()
