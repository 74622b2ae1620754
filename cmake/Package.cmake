# What `cpack -G DEB` packs: everything `cmake --install` puts in place (the window with its
# desktop entry and icons, quintor-match, quintor-doctor, the sample engines as
# quintor-sample-engine, quintor-sample-engine-easy and quintor-sample-line-engine), a man page
# for each command, the engine guide (share/doc/quintor) and the copyright and changelog files
# Debian asks for, into quintor_<version>_<arch>.deb, which lintian
# passes without an error or a warning (scripts/check-package.sh runs it). The dependencies are
# computed from the programs' libraries by dpkg-shlibdeps.

# Who makes the package: its Maintainer field and its changelog's signature.
set(QUINTOR_MAINTAINER "Quintor developers <quintor@users.noreply.github.com>")
# The date of the release, for the changelog (RFC 5322, as dpkg writes it).
set(QUINTOR_RELEASE_DATE "Tue, 15 Dec 2026 12:00:00 +0000")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUINTOR_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# quintor-match's page is made from its --help text (docs/man/quintor-match.1.in around it),
# so that it names every option in the words of --help.
set(match_page ${QUINTOR_MAN_DIR}/quintor-match.1)
add_custom_command(OUTPUT ${match_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUINTOR_MAN_DIR}
    COMMAND $<TARGET_FILE:quintor-match> --help > ${QUINTOR_MAN_DIR}/quintor-match.help
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py
            ${PROJECT_SOURCE_DIR}/docs/man/quintor-match.1.in ${QUINTOR_MAN_DIR}/quintor-match.help
            ${match_page}
    DEPENDS quintor-match ${PROJECT_SOURCE_DIR}/docs/man/quintor-match.1.in
            ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py
    VERBATIM)

foreach(page quintor quintor-match quintor-doctor quintor-sample-engine
        quintor-sample-engine-easy quintor-sample-line-engine)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
    if(page STREQUAL quintor-match)
        set(source ${match_page})
    endif()
    set(packed ${QUINTOR_MAN_DIR}/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUINTOR_MAN_DIR}
        COMMAND gzip -9 -n -c ${source} > ${packed}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND QUINTOR_MAN_PAGES ${packed})
endforeach()
add_custom_target(man-pages ALL DEPENDS ${QUINTOR_MAN_PAGES})
install(FILES ${QUINTOR_MAN_PAGES} DESTINATION share/man/man1)

# /usr/share/doc/quintor/copyright in Debian's machine-readable format, the licence text taken
# from LICENSE (its first lines, the name and the copyright line, are said by the fields).
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
list(SUBLIST license_lines 3 -1 license_lines)
set(license_text "")
foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
        string(APPEND license_text " .\n")
    else()
        string(APPEND license_text " ${line}\n")
    endif()
endforeach()
set(QUINTOR_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
# Writes the text of variable `var` into `path` only when it differs from what is there, so
# that configuring again does not make the build redo what depends on the file.
function(quintor_write_if_changed path var)
    file(WRITE ${path}.new "${${var}}")
    file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
    file(REMOVE ${path}.new)
endfunction()
string(CONCAT copyright_text
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Quintor\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 The Quintor developers\n"
    "License: Expat\n"
    "${license_text}")
quintor_write_if_changed(${QUINTOR_DOC_DIR}/copyright copyright_text)
# A native package's changelog: changelog.gz, one entry for this version.
string(CONCAT changelog_text
    "quintor (${PROJECT_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${PROJECT_VERSION}.\n"
    "\n"
    " -- ${QUINTOR_MAINTAINER}  ${QUINTOR_RELEASE_DATE}\n")
quintor_write_if_changed(${QUINTOR_DOC_DIR}/changelog changelog_text)
add_custom_command(OUTPUT ${QUINTOR_DOC_DIR}/changelog.gz
    COMMAND gzip -9 -n -c ${QUINTOR_DOC_DIR}/changelog > ${QUINTOR_DOC_DIR}/changelog.gz
    DEPENDS ${QUINTOR_DOC_DIR}/changelog
    VERBATIM)
add_custom_target(package-docs ALL DEPENDS ${QUINTOR_DOC_DIR}/changelog.gz)
install(FILES ${QUINTOR_DOC_DIR}/copyright ${QUINTOR_DOC_DIR}/changelog.gz
    DESTINATION share/doc/quintor)
# The engine guide for engine authors: both protocols, with the example engines in C and Python.
install(FILES ${PROJECT_SOURCE_DIR}/docs/engine-protocol.md ${PROJECT_SOURCE_DIR}/docs/line-engines.md
    DESTINATION share/doc/quintor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUINTOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "referee for five-in-a-row between people and engines")
set(CPACK_PACKAGE_DESCRIPTION "Quintor referees five-in-a-row on a 20 x 20 board between people\n\
and outside engine programs, in a Qt window or headless (quintor-match),\n\
and examines engines (quintor-doctor). Three sample engines (one of them\n\
speaking the line protocol) and the guide to writing engines come with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian looks for the programs of a game in /usr/games, and these are tools that
# scripts call by their /usr/bin paths.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
