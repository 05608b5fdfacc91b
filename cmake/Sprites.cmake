# Bakes the SVG sprite art under content/sprites/ into PNG files in the build folder
# (${CMAKE_BINARY_DIR}/sprites/<name>.png) with rsvg-convert (Debian package librsvg2-bin).
# The 1x PNG takes its size from the SVG's width and height; <name>@2x.png and <name>@3x.png are
# the same art at two and three times that size. An SVG that cannot be baked leaves an
# empty PNG, which the game shows as a placeholder with a warning, so one bad picture does not
# stop the build.
find_program(PW_RSVG_CONVERT rsvg-convert)
file(GLOB_RECURSE PW_SPRITE_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sprites/*.svg)
set(PW_SPRITE_PNGS)
if(NOT PW_RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (install librsvg2-bin): sprites will show placeholders")
else()
  foreach(svg ${PW_SPRITE_SVGS})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content ${svg})
    string(REGEX REPLACE "\\.svg$" "" rel_stem ${rel})
    get_filename_component(png_dir ${CMAKE_BINARY_DIR}/${rel} DIRECTORY)
    # 1x (the SVG's own size, about 100 pixels per world unit) and the 2x and 3x bakes that
    # large and high-density screens load (SpriteRegistry picks one from the screen); a build
    # may list fewer in PW_BAKE_SCALES.
    if(NOT PW_BAKE_SCALES)
      set(PW_BAKE_SCALES 1 2 3)
    endif()
    foreach(scale ${PW_BAKE_SCALES})
      if(scale EQUAL 1)
        set(png ${CMAKE_BINARY_DIR}/${rel_stem}.png)
      else()
        set(png ${CMAKE_BINARY_DIR}/${rel_stem}@${scale}x.png)
      endif()
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
        COMMAND sh -c "\"$0\" --format=png --zoom=$3 --output=\"$1\" \"$2\" || { echo \"warning: cannot bake $2; the sprite will show a placeholder\" >&2; : > \"$1\"; }"
                ${PW_RSVG_CONVERT} ${png} ${svg} ${scale}
        DEPENDS ${svg}
        COMMENT "Baking sprite ${rel} at ${scale}x"
        VERBATIM)
      list(APPEND PW_SPRITE_PNGS ${png})
    endforeach()
  endforeach()
endif()
add_custom_target(pw_sprites ALL DEPENDS ${PW_SPRITE_PNGS})
foreach(target puzzlewink pw_tests pw_bench)
  if(TARGET ${target})
    add_dependencies(${target} pw_sprites)
  endif()
endforeach()
