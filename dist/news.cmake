# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the release notes of NEWS into the Debian changelog and the
# <releases> of the AppStream metainfo, so both say what NEWS says.
#
#   cmake -DNEWS=… -DMETAINFO_IN=… -DMETAINFO_OUT=… -DCHANGELOG_OUT=…
#         -DPACKAGE=… -DDEBIAN_REVISION=… -DMAINTAINER=… -P news.cmake
#
# NEWS holds one block per release, newest first:
#   Tunebrook 1.2.3 (YYYY-MM-DD)
#   ============================
#   <blank>
#   * a note, wrapped with two spaces
#     of indent
cmake_minimum_required(VERSION 3.25)
# Semicolons would split CMake's lists: they travel as a placeholder.
file(READ "${NEWS}" news)
string(REPLACE ";" "@SEMICOLON@" news "${news}")
string(REPLACE "\n" ";" lines "${news}")
set(releases "")
set(changelog "")
set(version "")
macro(close_release)
  if(version)
    string(APPEND changelog "${PACKAGE} (${version}-${DEBIAN_REVISION}) unstable; urgency=medium\n\n")
    set(items_xml "")
    foreach(item IN LISTS items)
      string(REPLACE "\n" " " flat "${item}")
      string(REPLACE "&" "&amp;" flat "${flat}")
      string(REPLACE "<" "&lt;" flat "${flat}")
      string(REPLACE "\n" "\n    " deb "${item}")
      string(APPEND changelog "  * ${deb}\n")
      string(APPEND items_xml "          <li>${flat}</li>\n")
    endforeach()
    execute_process(COMMAND env LC_ALL=C date -u -R -d "${date} 12:00" OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "\n -- ${MAINTAINER}  ${stamp}\n\n")
    string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n      <description>\n        <ul>\n${items_xml}        </ul>\n      </description>\n    </release>\n")
  endif()
endmacro()
set(items "")
set(item "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Tunebrook ([0-9][0-9.]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    if(item)
      list(APPEND items "${item}")
      set(item "")
    endif()
    close_release()
    set(version "${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_2}")
    set(items "")
  elseif(line MATCHES "^\\* (.*)$")
    if(item)
      list(APPEND items "${item}")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +(.*)$" AND item)
    string(APPEND item "\n${CMAKE_MATCH_1}")
  endif()
endforeach()
if(item)
  list(APPEND items "${item}")
endif()
close_release()
if(NOT releases)
  message(FATAL_ERROR "${NEWS} names no release")
endif()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
string(REPLACE "@SEMICOLON@" ";" changelog "${changelog}")
string(REPLACE "@SEMICOLON@" ";" releases "${releases}")
file(WRITE "${CHANGELOG_OUT}" "${changelog}")
file(READ "${METAINFO_IN}" metainfo)
string(REGEX REPLACE "<releases>.*</releases>" "<releases>\n${releases}  </releases>" metainfo "${metainfo}")
file(WRITE "${METAINFO_OUT}" "${metainfo}")
