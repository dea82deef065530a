# kt4_project_library(<project folder>): the targets of the generated data-access library.
#
#   Kt4Client      libKt4Client.so, the database client layer (SAConnection, SACommand, ...)
#                  over SQLite, PostgreSQL, MariaDB/MySQL and ODBC (SRC/SQLAPI)
#   Kt4SQLParser   libKt4SQLParser.so, the statement splitter behind kt4_parse_SQL (SRC/KT4/PARSER)
#   Kt4Metadata    libKt4Metadata.so, the KT4 library frame: kt4_init_lib, kt4_execute_sql, ...
#                  (SRC/KT4/LIBRARY)
#   <Project>      lib<Project>.so, every module of SRC/CPP; its name is the stem of the
#                  project's .DEF file and is left in KT4_PROJECT_LIBRARY
#
# Programs and libraries go to <build>/bin and find each other there ($ORIGIN). Calling it twice
# in one build defines the targets once.
#
# kt4_prebuilt_project_library(<project folder> <build folder>): the same four targets taken from
# the project's own build in <build folder> (configured before) instead of compiling them again:
# the build brings that build's library up to date first and copies the four libraries into
# <build>/bin. Leaves the library's name in KT4_PROJECT_LIBRARY and KT4_PROJECT_LIBRARY_BUILD
# names the target that other targets linking them wait for.
#
# KT4_UNITY_BUILD (ON by default): the modules of SRC/CPP compile in batches of
# KT4_UNITY_BATCH_SIZE (8) to a translation unit, which spares most of the compiler's work that
# every module repeats (the headers, the templates' code).
cmake_minimum_required(VERSION 3.16)

option(KT4_UNITY_BUILD "Compile the project's modules in batches (a unity build)" ON)
set(KT4_UNITY_BATCH_SIZE 8 CACHE STRING "Modules to a translation unit in a unity build")

# The modules of a target in batches when KT4_UNITY_BUILD is on.
function(kt4_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KT4_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${KT4_UNITY_BATCH_SIZE})
endfunction()

# The project's name: the stem of its module-definition file.
function(kt4_project_name root result)
  file(GLOB definitions ${root}/*.DEF)
  list(LENGTH definitions definition_count)
  if(NOT definition_count EQUAL 1)
    message(FATAL_ERROR "${root} must hold exactly one .DEF file (the generated exports file)")
  endif()
  get_filename_component(project_name ${definitions} NAME_WE)
  set(${result} ${project_name} PARENT_SCOPE)
endfunction()

function(kt4_project_library root)
  if(TARGET Kt4Client)
    return()
  endif()
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release PARENT_SCOPE)
  endif()

  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KT4_SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
  pkg_check_modules(KT4_LIBPQ REQUIRED IMPORTED_TARGET GLOBAL libpq)
  pkg_check_modules(KT4_MARIADB REQUIRED IMPORTED_TARGET GLOBAL libmariadb)
  pkg_check_modules(KT4_ODBC REQUIRED IMPORTED_TARGET GLOBAL odbc)

  kt4_project_name(${root} project_name)
  set(KT4_PROJECT_LIBRARY ${project_name} PARENT_SCOPE)

  set(output ${CMAKE_BINARY_DIR}/bin)
  file(GLOB client_sources ${root}/SRC/SQLAPI/SRC/*.cpp)
  add_library(Kt4Client SHARED ${client_sources})
  target_include_directories(Kt4Client PUBLIC ${root}/SRC/SQLAPI/INCLUDE
                                       PRIVATE ${root}/SRC/SQLAPI/SRC)
  # the client layer's header needs C++20, and so does every program that includes it
  target_compile_features(Kt4Client PUBLIC cxx_std_20)
  target_link_libraries(Kt4Client PRIVATE PkgConfig::KT4_SQLITE3 PkgConfig::KT4_LIBPQ
                                          PkgConfig::KT4_MARIADB PkgConfig::KT4_ODBC)

  file(GLOB parser_sources ${root}/SRC/KT4/PARSER/*.cpp)
  add_library(Kt4SQLParser SHARED ${parser_sources})
  target_include_directories(Kt4SQLParser PUBLIC ${root}/SRC/KT4/INCLUDE
                                          PRIVATE ${root}/SRC/KT4/PARSER)

  file(GLOB library_sources ${root}/SRC/KT4/LIBRARY/*.cpp)
  add_library(Kt4Metadata SHARED ${library_sources})
  target_include_directories(Kt4Metadata PUBLIC ${root}/SRC/KT4/INCLUDE
                                         PRIVATE ${root}/SRC/KT4/LIBRARY)
  target_link_libraries(Kt4Metadata PUBLIC Kt4Client Kt4SQLParser PRIVATE ${CMAKE_DL_LIBS})
  # the frame finds the splitter among the loaded libraries
  target_link_options(Kt4Metadata PRIVATE -Wl,--no-as-needed)

  file(GLOB module_sources ${root}/SRC/CPP/*.CPP)
  add_library(${project_name} SHARED ${module_sources})
  target_include_directories(${project_name} PUBLIC ${root}/SRC/INCLUDE)
  target_link_libraries(${project_name} PUBLIC Kt4Metadata Kt4Client)
  # only what the headers mark with <PROJECT>_DLLAPI is exported
  set_target_properties(${project_name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                   VISIBILITY_INLINES_HIDDEN ON)
  kt4_unity_build(${project_name})

  foreach(target Kt4Client Kt4SQLParser Kt4Metadata ${project_name})
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${output}
                                               RUNTIME_OUTPUT_DIRECTORY ${output})
  endforeach()
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${output} PARENT_SCOPE)
  set(CMAKE_BUILD_RPATH "$ORIGIN" PARENT_SCOPE)
  set(CMAKE_BUILD_RPATH_USE_ORIGIN ON PARENT_SCOPE)
  foreach(target Kt4Client Kt4SQLParser Kt4Metadata ${project_name})
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  endforeach()
endfunction()

function(kt4_prebuilt_project_library root build)
  if(TARGET Kt4Client)
    return()
  endif()
  kt4_project_name(${root} project_name)
  set(KT4_PROJECT_LIBRARY ${project_name} PARENT_SCOPE)
  set(KT4_PROJECT_LIBRARY_BUILD kt4_project_library_build PARENT_SCOPE)

  set(output ${CMAKE_BINARY_DIR}/bin)
  set(libraries Kt4Client Kt4SQLParser Kt4Metadata ${project_name})
  set(built)
  set(copies)
  foreach(library ${libraries})
    list(APPEND built ${build}/bin/lib${library}.so)
    list(APPEND copies ${output}/lib${library}.so)
  endforeach()
  # the project's build decides what is out of date; the copies keep the programs of this build
  # beside their libraries ($ORIGIN)
  add_custom_target(kt4_project_library_build ALL
    COMMAND ${CMAKE_COMMAND} --build ${build} --target ${project_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${built} ${output}
    BYPRODUCTS ${copies}
    COMMENT "Building the project's library in ${build}"
    VERBATIM)

  foreach(library ${libraries})
    add_library(${library} SHARED IMPORTED GLOBAL)
    set_target_properties(${library} PROPERTIES IMPORTED_LOCATION ${output}/lib${library}.so
                                                IMPORTED_SONAME lib${library}.so)
  endforeach()
  set_target_properties(Kt4Client PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${root}/SRC/SQLAPI/INCLUDE
    INTERFACE_COMPILE_FEATURES cxx_std_20)
  set_target_properties(Kt4SQLParser PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${root}/SRC/KT4/INCLUDE)
  set_target_properties(Kt4Metadata PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${root}/SRC/KT4/INCLUDE
    INTERFACE_LINK_LIBRARIES "Kt4Client;Kt4SQLParser")
  set_target_properties(${project_name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${root}/SRC/INCLUDE
    INTERFACE_LINK_LIBRARIES "Kt4Metadata;Kt4Client")

  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${output} PARENT_SCOPE)
  set(CMAKE_BUILD_RPATH "$ORIGIN" PARENT_SCOPE)
  set(CMAKE_BUILD_RPATH_USE_ORIGIN ON PARENT_SCOPE)
  if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release PARENT_SCOPE)
  endif()
endfunction()
