# The browser build: puzzlewink.{js,wasm,data} with the page, manifest, service worker and icons
# in PW_WEB_OUT (build/web), plus Brotli copies of everything for the server.
set(PW_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder the page is assembled in")
set(PW_WEB_SRC ${CMAKE_SOURCE_DIR}/web)
# The game's font, as on the desktop (the page falls back to the browser's own for the rest).
set(PW_FONT_FILE /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
if(NOT EXISTS ${PW_FONT_FILE})
  message(FATAL_ERROR "${PW_FONT_FILE} is missing: install fonts-comfortaa")
endif()
# Cyrillic text in PT Sans Bold, as on the desktop (Comfortaa's Cyrillic letters look Latin).
set(PW_CYRILLIC_FONT_FILE /usr/share/fonts/truetype/paratype/PTS75F.ttf)
if(NOT EXISTS ${PW_CYRILLIC_FONT_FILE})
  message(FATAL_ERROR "${PW_CYRILLIC_FONT_FILE} is missing: install fonts-paratype")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The sprites split into the start-up pack and one pack per level that the page downloads when
# the level is first wanted (web/make_packs.py says how); the index of the level packs rides with
# the packed data.
set(PW_PACK_INDEX ${CMAKE_BINARY_DIR}/web-packs.json)
find_program(PW_PNGQUANT pngquant REQUIRED)
file(GLOB PW_LEVEL_JSONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/levels/*.json
     ${CMAKE_SOURCE_DIR}/content/skeletons/*.json)
# The scenes with their panels and pieces, in folders under scenes/.
file(GLOB_RECURSE PW_SCENE_JSONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/scenes/*.json)
list(APPEND PW_LEVEL_JSONS ${PW_SCENE_JSONS})
add_custom_command(OUTPUT ${PW_PACK_INDEX}
  COMMAND ${Python3_EXECUTABLE} ${PW_WEB_SRC}/make_packs.py --content ${CMAKE_SOURCE_DIR}/content
          --sprites ${CMAKE_BINARY_DIR}/sprites --packs ${PW_WEB_OUT}/packs --index ${PW_PACK_INDEX}
          --pngquant ${PW_PNGQUANT} --cache ${CMAKE_BINARY_DIR}/web-quantised
  DEPENDS ${PW_SPRITE_PNGS} ${PW_LEVEL_JSONS} ${CMAKE_SOURCE_DIR}/content/data/Stages.json
          ${PW_WEB_SRC}/make_packs.py
  COMMENT "Splitting the sprites into the start-up pack and the level packs"
  VERBATIM)
add_custom_target(pw_web_packs DEPENDS ${PW_PACK_INDEX})

# The sounds and the music as MP3 (web/encode_audio.py says why); the page decodes them back to
# the WAVs the game reads before it starts.
find_program(PW_LAME lame REQUIRED)
set(PW_WEB_AUDIO ${CMAKE_BINARY_DIR}/web-audio)
file(GLOB PW_WAVS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/Sounds/*.wav
     ${CMAKE_SOURCE_DIR}/content/tracks/*.wav)
add_custom_command(OUTPUT ${PW_WEB_AUDIO}/index.json
  COMMAND ${Python3_EXECUTABLE} ${PW_WEB_SRC}/encode_audio.py --content ${CMAKE_SOURCE_DIR}/content
          --out ${PW_WEB_AUDIO} --lame ${PW_LAME}
  DEPENDS ${PW_WAVS} ${PW_WEB_SRC}/encode_audio.py
  COMMENT "Encoding the sounds and the music as MP3"
  VERBATIM)
add_custom_target(pw_web_audio DEPENDS ${PW_WEB_AUDIO}/index.json)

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
  # The content (without the sprites' sources, the translators' glossaries, the sample scenes,
  # which the page never shows, and the WAVs, which come as MP3), the sounds and the index of the
  # level packs. The font is a file of the page's own (its splash draws with it before the code
  # arrives).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *.svg"
  "SHELL:--exclude-file *.md"
  "SHELL:--exclude-file *Sandbox.json"
  "SHELL:--exclude-file *.wav"
  "SHELL:--preload-file ${PW_WEB_AUDIO}@/audio"
  "SHELL:--preload-file ${PW_PACK_INDEX}@/packs/index.json")
set_property(TARGET puzzlewink APPEND PROPERTY LINK_DEPENDS ${PW_WEB_SRC}/pw-runtime.js
             ${PW_PACK_INDEX} ${PW_WEB_AUDIO}/index.json)
add_dependencies(puzzlewink pw_sprites pw_web_packs pw_web_audio)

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
          --out ${PW_WEB_OUT} --brotli ${PW_BROTLI} --font ${PW_FONT_FILE}
          --cyrillic-font ${PW_CYRILLIC_FONT_FILE}
          --content ${CMAKE_SOURCE_DIR}/content
  DEPENDS puzzlewink ${PW_WEB_ICONS} ${PW_WEB_SRC}/index.html ${PW_WEB_SRC}/sw.js
          ${PW_WEB_SRC}/manifest.webmanifest ${PW_WEB_SRC}/finish_build.py
          ${PW_WEB_SRC}/splash_picture.py
  COMMENT "Assembling the page in ${PW_WEB_OUT}"
  VERBATIM)
