# The browser build (make web): configured with emcmake, against the libraries tools/deps.sh web
# built from Debian's sources into its prefix. The same sources as the desktop; src/platform
# swaps in its Web* files (its WEB list in src/Layers.cmake) where the desktop ones cannot serve
# (HTTP, opening links, the frame loop), and there are no threads, no curl, no tests or benchmarks.
set(PUKA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PUKA_BUILD_BENCH OFF CACHE BOOL "" FORCE)

find_package(SDL2 REQUIRED CONFIG)
# SDL_image was built to read PNG with its own stb_image; its package file asks for libpng anyway.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED)
find_package(SQLite3 REQUIRED)

# Header-only, copied from Debian's package into the prefix.
find_path(PUKA_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${PUKA_JSON_INCLUDE})
# Nothing to link for threads: the platform layer runs that work on the one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

set(PUKA_PLATFORM_LIBS SDL2::SDL2-static SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
    SDL2_mixer::SDL2_mixer-static SQLite::SQLite3)

# What this emscripten's libc++ lacks of C++20 (see the files there).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/include)
# The game's text parsing reports errors by exception (a broken data file, a bad server answer).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(PUKA_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where make web puts the page")
set(PUKA_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
# The page's icons, rendered from assets/icons/puka.svg by the desktop's puka_icons --web (make web).
set(PUKA_WEB_ICONS ${CMAKE_SOURCE_DIR}/build/web-icons CACHE PATH "The page's rendered icons")

# The page: index.html from our shell, index.js and index.wasm, and index.data holding assets/
# (kept in the browser's cache database after the first load, so it is fetched once).
function(puka_web_page target)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PUKA_WEB_OUT})
    target_link_options(${target} PRIVATE
        "--shell-file=${PUKA_WEB_DIR}/shell.html"
        "--pre-js=${PUKA_WEB_DIR}/page.js"
        "--pre-js=${PUKA_WEB_DIR}/tabs.js"
        "--pre-js=${PUKA_WEB_DIR}/load.js"
        "--pre-js=${PUKA_WEB_DIR}/phone.js"
        "--js-library=${PUKA_WEB_DIR}/library.js"
        "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
        --use-preload-cache
        -lidbfs.js
        -sENVIRONMENT=web
        -sMINIFY_HTML=0
        # SDL's audio calls these page functions (it starts the sound at the player's first click);
        # named in a file since a "$" does not survive the build tools' quoting.
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/page-functions.json"
        -sFORCE_FILESYSTEM=1
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=67108864
        "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
        "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,allocateUTF8")
    set(page_files shell.html page.js tabs.js load.js phone.js library.js sw.js manifest.webmanifest)
    list(TRANSFORM page_files PREPEND ${PUKA_WEB_DIR}/)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_files})
    # The install manifest, the icons, the service worker and the compressed copies.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/finish.py ${PUKA_WEB_OUT} ${CMAKE_SOURCE_DIR} ${PUKA_WEB_ICONS}
        VERBATIM)
    # The packed assets follow every change under assets/.
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
endfunction()
