# The house, one folder a target, each linking only what lies below it:
#   errors     the program's errors, one family; pure C++, no Qt, linked by
#              every other target
#   orbit      the map, view, plot run and walk; pure C++, no Qt
#   canvas     the picture kept in memory (Qt Gui)
#   imagefile  image formats and safe writing (Qt Gui, libpng)
#   render     pictures made without a window (canvas, orbit)
#   explore    the explorer's pictures from the kept orbit (render, canvas, orbit)
#   animate    turntables and growing orbits (explore, render)
#   video      videos, through a module of its own that links FFmpeg, or where
#              built without it their refusal (imagefile)
#   window     Form1, the explorer's window and their widgets (explore,
#              render, imagefile, canvas, orbit, Qt Widgets)
#   analysis   the orbit in numbers (render's frame, canvas's pixels, orbit)
#   datafile   the orbit's points as data (imagefile's safe writing, orbit)
#   orbitplot  the program in app/, over all of them
# Only window and the program use Qt Widgets.
set(orbitplot_layout_errors "")
set(orbitplot_layout_orbit errors)
set(orbitplot_layout_canvas orbit errors Qt6::Gui)
set(orbitplot_layout_imagefile errors Qt6::Gui PNG::PNG ZLIB::ZLIB)
set(orbitplot_layout_render canvas orbit errors Qt6::Gui)
set(orbitplot_layout_explore render canvas orbit errors Qt6::Gui)
set(orbitplot_layout_animate explore render errors Qt6::Gui)
set(orbitplot_layout_video imagefile errors Qt6::Gui dl)
set(orbitplot_layout_window explore render imagefile canvas orbit errors Qt6::Widgets)
set(orbitplot_layout_analysis render canvas orbit errors Qt6::Gui)
set(orbitplot_layout_datafile imagefile orbit errors Qt6::Core)
set(orbitplot_layout_orbitplot window animate video explore analysis datafile render imagefile canvas orbit errors Qt6::Widgets)

# Stops the configuration when a target links anything the layout does
# not allow it.
function(orbitplot_check_layout)
  foreach(target errors orbit canvas imagefile render explore animate video window analysis datafile orbitplot)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    foreach(link IN LISTS links)
      if(link STREQUAL "sanitizerdefaults")
        continue()
      endif()
      if(NOT link IN_LIST orbitplot_layout_${target})
        message(FATAL_ERROR "${target} links ${link}, which the layout does not allow it "
                            "(it may link: ${orbitplot_layout_${target}})")
      endif()
    endforeach()
  endforeach()
endfunction()
