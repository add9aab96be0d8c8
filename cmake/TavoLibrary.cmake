# SPDX-FileCopyrightText: 2026 The Tavo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the program's layers.
#
#   tavo_library(<name> [SHARED] [PIC] SOURCES <files> HEADERS <files> [USES <targets>]
#                [LINKS <targets>])
#
# A library sees the headers of its own folder and of the project libraries it USES, and no
# others: its HEADERS are linked one by one into an include folder of its own in the build tree,
# under their path from src/, and that folder is all it adds to the include path of itself and of
# its users. So an #include of a folder it does not use, one above it or beside it, fails to
# compile. A header that no source of the same name includes is compiled alone once, so that its
# own includes are held to the same rule. LINKS are libraries from outside the project.
function(tavo_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED;PIC" "" "SOURCES;HEADERS;USES;LINKS")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  # Made anew at every configure, so a header taken off the list is gone from the include path.
  file(REMOVE_RECURSE ${include_root})
  set(checks)
  foreach(header IN LISTS arg_HEADERS)
    set(link ${include_root}/${folder}/${header})
    get_filename_component(link_folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${link} SYMBOLIC)
    string(REGEX REPLACE "\\.h$" ".cpp" own_source ${header})
    if(NOT own_source IN_LIST arg_SOURCES)
      string(MAKE_C_IDENTIFIER ${header} stem)
      set(check ${PROJECT_BINARY_DIR}/header_checks/${name}/${stem}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${folder}/${header}\"\n")
      list(APPEND checks ${check})
    endif()
  endforeach()
  if(arg_SHARED)
    add_library(${name} SHARED ${arg_SOURCES} ${arg_HEADERS} ${checks})
  else()
    add_library(${name} STATIC ${arg_SOURCES} ${arg_HEADERS} ${checks})
  endif()
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${arg_USES} ${arg_LINKS})
  if(arg_PIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()
