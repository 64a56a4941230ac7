# With libFuzzer (VESK_LIBFUZZER), the code the fuzz targets reach carries libFuzzer's coverage
# instrumentation; the suites and the window layer do not need it.
function(vesk_fuzzer_coverage target)
  if(VESK_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# One static library per Source folder, found by globbing so that adding a file needs no edit here.
# Library names: VeskPlatform, VeskMultiThread, ... Each links the one before it, so a folder sees
# itself and every folder listed before it.

function(vesk_core_libraries)
  set(previous "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/Source/${folder}/*.cpp)
    set(target Vesk${folder})
    if(sources)
      # Built only when a program needs it, so a preset that skips suites skips their libraries.
      add_library(${target} STATIC EXCLUDE_FROM_ALL ${sources})
      vesk_fuzzer_coverage(${target})
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
      target_link_libraries(${target} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
      if(previous)
        target_link_libraries(${target} PUBLIC ${previous})
      endif()
    else()
      add_library(${target} INTERFACE)
      target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/Source)
      target_link_libraries(${target} INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
      if(previous)
        target_link_libraries(${target} INTERFACE ${previous})
      endif()
    endif()
    set(previous ${target})
  endforeach()
  set(VESK_LAST_CORE_LIBRARY ${previous} PARENT_SCOPE)
  set(VESK_LAST_CORE_LIBRARY ${previous} CACHE INTERNAL "")
endfunction()

# Source/Gui holds every Qt widget; Source/main.cpp is the program entry.
function(vesk_gui_library)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Source/Gui/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Source/Gui/*.h)
  if(NOT sources)
    return()
  endif()
  qt_wrap_cpp(moc_sources ${headers})
  add_library(VeskGui STATIC ${sources} ${moc_sources})
  target_include_directories(VeskGui PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(VeskGui PUBLIC ${VESK_LAST_CORE_LIBRARY}
                        Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  if(EXISTS ${PROJECT_SOURCE_DIR}/Source/main.cpp)
    add_executable(Vesk ${PROJECT_SOURCE_DIR}/Source/main.cpp)
    target_link_libraries(Vesk PRIVATE VeskGui)
    add_dependencies(Vesk Ostrel)
    # The sample site beside the program, and the simulated adapter's replies of test mode in
    # the folder it starts from.
    add_custom_command(TARGET Vesk POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Data $<TARGET_FILE_DIR:Vesk>/Data
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/Data/VESK.SIM $<TARGET_FILE_DIR:Vesk>/VESK.SIM
      VERBATIM)
  endif()
endfunction()

# Tests/Support: header-only helpers that every suite and fuzz target may include as
# "Support/<Name>.h", and the main every suite shares. It is no suite of its own.
function(vesk_test_support)
  add_library(VeskTestSupport INTERFACE)
  target_include_directories(VeskTestSupport INTERFACE ${PROJECT_SOURCE_DIR}/Tests)
  target_compile_definitions(VeskTestSupport INTERFACE VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Tests/Helpers/<Name>.cpp: small programs that suites start as a second process (a peer on the
# virtual line and the like). Each lands beside the suites and is built before them. They need no
# more than the utility layer (the line), which keeps a single suite's build short.
function(vesk_test_helpers)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Tests/Helpers/*.cpp)
  set(all "")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE VeskUtility)
    list(APPEND all ${name})
  endforeach()
  set(VESK_TEST_HELPERS ${all} PARENT_SCOPE)
endfunction()

# Tests/<Folder>/*.cpp becomes one executable Tests<Folder>, linked with the library of that folder.
# Tests/Support (helpers) and Tests/Fuzz (fuzz targets) are not suites. VESK_SKIP_SUITES names
# folders left out of a build (the ThreadSanitizer build skips the suites without threads, and
# the window layer's, whose Qt is not built with ThreadSanitizer).
function(vesk_test_suites)
  # GoogleTest's headers are most of each test file's compile time: they are parsed once, in a
  # small program of their own, and every suite reuses that one precompiled header (one per
  # suite cost a sanitizer build some 130 MB of disk each). It is a program, not a library, so
  # that it is compiled with the suites' flags (-fPIE, not -fPIC), which the header must match.
  set(pch_source ${CMAKE_BINARY_DIR}/VeskTestHeaders.cpp)
  if(NOT EXISTS ${pch_source})
    file(WRITE ${pch_source} "// Holds the suites' shared precompiled header.\n")
  endif()
  add_executable(VeskTestHeaders ${pch_source})
  target_link_libraries(VeskTestHeaders PRIVATE VeskTestSupport
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(VeskTestHeaders PRIVATE <gtest/gtest.h> <gmock/gmock.h>)

  # The main every suite shares: GoogleTest's, with the threads checked after each test and at
  # the end (Tests/Support/SuiteMain.cpp).
  add_library(VeskSuiteMain STATIC ${PROJECT_SOURCE_DIR}/Tests/Support/SuiteMain.cpp)
  target_link_libraries(VeskSuiteMain PUBLIC VeskPlatform VeskTestSupport GTest::gtest)

  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/Tests/*)
  foreach(dir IN LISTS folders)
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(folder ${dir} NAME)
    if(folder STREQUAL "Support" OR folder STREQUAL "Fuzz" OR folder STREQUAL "Helpers"
       OR folder IN_LIST VESK_SKIP_SUITES)
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    set(target Tests${folder})
    if(folder STREQUAL "Gui")
      if(NOT TARGET VeskGui)
        continue()
      endif()
      file(GLOB_RECURSE test_headers CONFIGURE_DEPENDS ${dir}/*.h)
      if(test_headers)
        qt_wrap_cpp(test_moc ${test_headers})
      endif()
      add_executable(${target} ${sources} ${test_moc})
      target_link_libraries(${target} PRIVATE VeskGui Qt6::Test)
    elseif(folder STREQUAL "Ostrel")
      add_executable(${target} ${sources})
      target_link_libraries(${target} PRIVATE OstrelCore ${VESK_LAST_CORE_LIBRARY})
      add_dependencies(${target} Ostrel)
    else()
      # A suite links its own folder's library (and so the folders before it) only, so that work
      # in a later folder cannot break an earlier folder's tests.
      add_executable(${target} ${sources})
      if(TARGET Vesk${folder})
        target_link_libraries(${target} PRIVATE Vesk${folder})
      else()
        target_link_libraries(${target} PRIVATE ${VESK_LAST_CORE_LIBRARY})
      endif()
      add_dependencies(${target} Ostrel)
    endif()
    target_link_libraries(${target} PRIVATE VeskTestSupport)
    target_link_libraries(${target} PRIVATE VeskSuiteMain GTest::gtest GTest::gmock)
    if(VESK_TEST_HELPERS)
      add_dependencies(${target} ${VESK_TEST_HELPERS})
    endif()
    if(NOT folder STREQUAL "Gui")
      target_precompile_headers(${target} REUSE_FROM VeskTestHeaders)
    endif()
    # A suite runs as a few processes, each taking its share of the tests (GoogleTest's shards),
    # not as one process per test: starting a sanitizer build's suite costs more than most of
    # its tests. One shard per VESK_TEST_FILES_PER_SHARD test files, so that the big suites
    # spread over the cores; a failing shard names its failed tests at the end of its output.
    list(LENGTH sources files)
    math(EXPR shards "(${files} + ${VESK_TEST_FILES_PER_SHARD} - 1) / ${VESK_TEST_FILES_PER_SHARD}")
    # The Engineer's Terminal tests run one at a time: run side by side in several processes,
    # their IP driver tests disturb each other's loopback links.
    set(lock "")
    if(folder STREQUAL "ETerminal")
      set(lock RESOURCE_LOCK EngineersTerminalLinks)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}.${shard} COMMAND ${target} --gtest_brief=1
               WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
      set_tests_properties(${target}.${shard} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
        ${lock})
    endforeach()
  endforeach()
endfunction()

# Benchmarks/<Name>.cpp becomes the program Bench<Name>.
function(vesk_benchmarks)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Benchmarks/*.cpp)
  set(all "")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(Bench${name} ${source})
    target_link_libraries(Bench${name} PRIVATE ${VESK_LAST_CORE_LIBRARY} benchmark::benchmark)
    # Benchmarks share the header-only helpers of Tests/Support.
    target_include_directories(Bench${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
    target_compile_definitions(Bench${name} PRIVATE VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(TARGET OstrelCore)
      target_link_libraries(Bench${name} PRIVATE OstrelCore)
    endif()
    add_dependencies(Bench${name} Ostrel)
    list(APPEND all Bench${name})
  endforeach()
  # Benchmarks/Gui/<Name>.cpp measure the window layer (they run offscreen): Bench<Name> linked
  # with the Qt layer, built only where the Qt layer is.
  if(TARGET VeskGui)
    file(GLOB gui_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Benchmarks/Gui/*.cpp)
    foreach(source IN LISTS gui_sources)
      get_filename_component(name ${source} NAME_WE)
      add_executable(Bench${name} ${source})
      target_link_libraries(Bench${name} PRIVATE VeskGui benchmark::benchmark)
      target_include_directories(Bench${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
      target_compile_definitions(Bench${name} PRIVATE VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      list(APPEND all Bench${name})
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY VESK_BENCHMARKS ${all})
endfunction()

# Tests/Fuzz/<Name>.cpp is one fuzz target (it defines LLVMFuzzerTestOneInput) and
# Tests/Fuzz/corpus/<Name>/ its seed corpus. With VESK_LIBFUZZER (the clang `fuzz` preset) each
# becomes the libFuzzer program Fuzz<Name>; otherwise it links the replay main, which runs every
# file of the folders it is given through the target, and one CTest test replays its corpus.
function(vesk_fuzz_targets)
  set(fuzz_dir ${PROJECT_SOURCE_DIR}/Tests/Fuzz)
  file(GLOB sources CONFIGURE_DEPENDS ${fuzz_dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT VESK_LIBFUZZER)
    add_library(VeskFuzzReplay STATIC ${fuzz_dir}/Replay/ReplayMain.cpp)
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    set(target Fuzz${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${VESK_LAST_CORE_LIBRARY} OstrelCore VeskTestSupport)
    add_dependencies(${target} Ostrel)
    if(NOT EXISTS ${fuzz_dir}/corpus/${name})
      message(FATAL_ERROR "The fuzz target ${name} has no seed corpus in Tests/Fuzz/corpus/${name}")
    endif()
    if(VESK_LIBFUZZER)
      vesk_fuzzer_coverage(${target})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      # libFuzzer runs each input of the corpus once and adds nothing to it.
      set(replay -runs=0)
    else()
      target_link_libraries(${target} PRIVATE VeskFuzzReplay)
      set(replay "")
    endif()
    add_test(NAME ${target}.corpus COMMAND ${target} ${replay} ${fuzz_dir}/corpus/${name}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endforeach()
endfunction()

# Our stand-in for the HD717 card's library: the program loads libHD717Lib.so from its own folder
# and binds its entry points by name, as it would the card maker's.
function(vesk_vendor_libraries)
  # Built for what needs it (the program, the adapter suites), like the core libraries.
  add_library(HD717Lib SHARED EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/Source/Platform/HD717Lib.cpp)
  target_include_directories(HD717Lib PRIVATE ${PROJECT_SOURCE_DIR}/Source)
  target_compile_definitions(HD717Lib PRIVATE VESK_HD717_LIBRARY_MODULE)
  # The cards sit on the virtual line, which the utility layer holds.
  target_link_libraries(HD717Lib PRIVATE VeskUtility)
endfunction()
