# What `cpack -G DEB` packs: everything `cmake --install` puts in place (the window with its
# desktop entry and icons, quintor-match, quintor-doctor, the sample engine as
# quintor-sample-engine) and a man page for each command, into quintor_<version>_<arch>.deb.
# The dependencies are computed from the programs' libraries by dpkg-shlibdeps.
foreach(page quintor quintor-match quintor-doctor quintor-sample-engine)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
    set(packed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND gzip -9 -n -c ${source} > ${packed}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND QUINTOR_MAN_PAGES ${packed})
endforeach()
add_custom_target(man-pages ALL DEPENDS ${QUINTOR_MAN_PAGES})
install(FILES ${QUINTOR_MAN_PAGES} DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quintor developers <quintor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "referee for five-in-a-row between people and engines")
set(CPACK_PACKAGE_DESCRIPTION "Quintor referees five-in-a-row on a 20 x 20 board between people and\n\
outside engine programs, in a Qt window or headless (quintor-match), and examines engines\n\
(quintor-doctor). A sample engine comes with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
