# Bakes the SVG sprite art under content/sprites/ into PNG files in the build folder
# (${CMAKE_BINARY_DIR}/sprites/<name>.png) with rsvg-convert (Debian package librsvg2-bin).
# The PNG takes its size from the SVG's width and height. An SVG that cannot be baked leaves an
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
    string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
    set(png ${CMAKE_BINARY_DIR}/${rel_png})
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND sh -c "\"$0\" --format=png --output=\"$1\" \"$2\" || { echo \"warning: cannot bake $2; the sprite will show a placeholder\" >&2; : > \"$1\"; }"
              ${PW_RSVG_CONVERT} ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Baking sprite ${rel}"
      VERBATIM)
    list(APPEND PW_SPRITE_PNGS ${png})
  endforeach()
endif()
add_custom_target(pw_sprites ALL DEPENDS ${PW_SPRITE_PNGS})
foreach(target puzzlewink pw_tests pw_bench)
  if(TARGET ${target})
    add_dependencies(${target} pw_sprites)
  endif()
endforeach()
