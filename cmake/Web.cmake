# The browser build: puzzlewink.{js,wasm,data} with the page, manifest, service worker and icons
# in PW_WEB_OUT (build/web), plus Brotli copies of everything for the server.
set(PW_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder the page is assembled in")
set(PW_WEB_SRC ${CMAKE_SOURCE_DIR}/web)
# The game's font, as on the desktop (the page falls back to the browser's own for the rest).
set(PW_FONT_FILE /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
if(NOT EXISTS ${PW_FONT_FILE})
  message(FATAL_ERROR "${PW_FONT_FILE} is missing: install fonts-comfortaa")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The sprites split into the start-up pack and one pack per level that the page downloads when
# the level is first wanted (web/make_packs.py says how); the index of the level packs rides with
# the packed data.
set(PW_PACK_INDEX ${CMAKE_BINARY_DIR}/web-packs.json)
file(GLOB PW_LEVEL_JSONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/levels/*.json
     ${CMAKE_SOURCE_DIR}/content/skeletons/*.json)
# The scenes with their panels and pieces, in folders under scenes/.
file(GLOB_RECURSE PW_SCENE_JSONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/scenes/*.json)
list(APPEND PW_LEVEL_JSONS ${PW_SCENE_JSONS})
add_custom_command(OUTPUT ${PW_PACK_INDEX}
  COMMAND ${Python3_EXECUTABLE} ${PW_WEB_SRC}/make_packs.py --content ${CMAKE_SOURCE_DIR}/content
          --sprites ${CMAKE_BINARY_DIR}/sprites --packs ${PW_WEB_OUT}/packs --index ${PW_PACK_INDEX}
  DEPENDS ${PW_SPRITE_PNGS} ${PW_LEVEL_JSONS} ${CMAKE_SOURCE_DIR}/content/data/Stages.json
          ${PW_WEB_SRC}/make_packs.py
  COMMENT "Splitting the sprites into the start-up pack and the level packs"
  VERBATIM)
add_custom_target(pw_web_packs DEPENDS ${PW_PACK_INDEX})

set_target_properties(puzzlewink PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PW_WEB_OUT} SUFFIX ".js")
target_link_options(puzzlewink PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -lidbfs.js
  "SHELL:--pre-js ${PW_WEB_SRC}/pw-runtime.js"
  # The content (without the sprites' sources, the translators' glossaries and the sample
  # scenes, which the page never shows), the index of the level packs and the game's font.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *.svg"
  "SHELL:--exclude-file *.md"
  "SHELL:--exclude-file *Sandbox.json"
  "SHELL:--preload-file ${PW_PACK_INDEX}@/packs/index.json"
  "SHELL:--preload-file ${PW_FONT_FILE}@/fonts/game.ttf")
set_property(TARGET puzzlewink APPEND PROPERTY LINK_DEPENDS ${PW_WEB_SRC}/pw-runtime.js
             ${PW_PACK_INDEX})
add_dependencies(puzzlewink pw_sprites pw_web_packs)

# Home-screen icons, baked from the SVG like the sprites.
set(PW_WEB_ICONS)
foreach(size 192 512)
  set(icon ${PW_WEB_OUT}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PW_WEB_OUT}
    COMMAND ${PW_RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${icon}
            ${PW_WEB_SRC}/icon.svg
    DEPENDS ${PW_WEB_SRC}/icon.svg VERBATIM)
  list(APPEND PW_WEB_ICONS ${icon})
endforeach()

# The page files, the service worker stamped with the build's hash, and the Brotli copies.
find_program(PW_BROTLI brotli REQUIRED)
add_custom_target(pw_web ALL
  COMMAND ${Python3_EXECUTABLE} ${PW_WEB_SRC}/finish_build.py --source ${PW_WEB_SRC}
          --out ${PW_WEB_OUT} --brotli ${PW_BROTLI}
  DEPENDS puzzlewink ${PW_WEB_ICONS} ${PW_WEB_SRC}/index.html ${PW_WEB_SRC}/sw.js
          ${PW_WEB_SRC}/manifest.webmanifest ${PW_WEB_SRC}/finish_build.py
  COMMENT "Assembling the page in ${PW_WEB_OUT}"
  VERBATIM)
