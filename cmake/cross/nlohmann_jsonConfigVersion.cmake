# The version of Debian's nlohmann-json3-dev that the cross build borrows (see
# nlohmann_jsonConfig.cmake beside this file).
set(PACKAGE_VERSION 3.11.2)
if(PACKAGE_FIND_VERSION_MAJOR EQUAL 3)
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
