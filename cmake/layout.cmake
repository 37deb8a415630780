# The house, one folder a target, each linking only what lies below it:
#   errors     the program's errors, one family, and a check's refusal; pure
#              C++, no Qt, linked by every other target
#   orbit      the map, view, plot run and walk; pure C++, no Qt
#   picture    the pictures of the render path: sizes, rectangles, colours
#              and images with their formats and conversions; pure C++, no
#              Qt
#   parallel   crews of threads, the relay of a walk's items, the order
#              numbered results are put in place and how many threads can
#              run at once; pure C++, no Qt (errors, the system's threads)
#   scan       scans of the map's family: orbit diagrams and Lyapunov maps,
#              an orbit walked for each value, on every core, handed back as
#              arrays of values, and a split scan's pieces joined; pure C++,
#              no Qt (parallel, orbit, and analysis's spectrum, which is
#              header only)
#   glyphs     the font the program carries and its text rasterised into
#              a mask; pure C++, no Qt (FreeType)
#   canvas     the picture kept in memory, its lines and its carried text;
#              pure C++, no Qt (picture, glyphs, orbit)
#   files      safe writing: a new copy put in place whole, links, owners,
#              ACLs, stale copies, and bytes written behind; pure C++, no
#              Qt (errors, the system's threads)
#   imagefile  image formats, the palette PNG, PPM and a picture's kept
#              text, Qt's writers loaded through the image module; pure
#              C++, no Qt (picture, files, modules, libpng, zlib, dl)
#   shading    colour maps and ramps, and the maps that count, sum or mark
#              a picture's points; pure C++, no Qt (picture, canvas,
#              parallel, orbit)
#   render     pictures made without a window, from a walk or from kept
#              states, and how a view is turned, zoomed and panned; pure
#              C++, no Qt (canvas, shading, picture, parallel, orbit)
#   renderfile a picture drawn and written to its file, whole or in strips,
#              as --render writes it (imagefile, files, render, picture,
#              parallel)
#   explore    the explorer's pictures on a worker thread that owns the view
#              (render, canvas, picture, parallel, orbit, Qt Core)
#   animate    turntables and growing orbits; pure C++, no Qt (render,
#              picture, parallel)
#   modules    where the program's modules are and their loading, only where
#              nobody else could have put them there; pure C++, no Qt
#              (errors, dl)
#   video      videos, through a module of its own that links FFmpeg, or where
#              built without it their refusal; pure C++, no Qt (files,
#              picture, modules)
#   window     Form1, the explorer's window and their widgets, its search
#              nearby, and the canvas's text in the platform's font
#              (explore, analysis's tangent step, datafile, render,
#              imagefile, scan, files, canvas, picture, parallel, orbit,
#              Qt Widgets)
#   analysis   the orbit in numbers; pure C++, no Qt (canvas's frame and
#              pixels, the relay of parallel, orbit)
#   datafile   the orbit's points as data; pure C++, no Qt (files, orbit)
#   cli        the command line: the option table, the options read from it
#              and from a picture's recipe as bytes, and its parser, help,
#              numbers and colours; pure C++, no Qt (animate, video,
#              datafile, render, imagefile, scan)
#   qtwords    the command line's bytes as Qt's text and back, for the
#              window's side and the tests held to Qt's readers (cli, Qt
#              Core)
#   appcommon  what the program and its window module share from app/: the
#              memory limit's notes, the signals that end the program and
#              failing in one line; pure C++, no Qt (errors)
#   orbitplot  the program in app/, over all of them but window, explore
#              and qtwords; no Qt: a render maps none of its libraries
#   orbitplot-images  the image module in imagewriters/: Qt's image
#              writers for the formats the program does not write itself
#              (picture's formats, Qt Gui)
#   orbitplot-python  the Python module in python/, built with
#              -DORBITPLOT_PYTHON=ON: walks, pictures, analyses and scans
#              as NumPy arrays (cli, renderfile, analysis, datafile, render,
#              scan, parallel, orbit, appcommon's memory limit, pybind11;
#              no Qt)
#   orbitplot-window  the window module in windowapp/: Form1 and the
#              explorer run to their end, the application object, the
#              command line and environment Qt is given and Qt's messages
#              (appcommon, window, cli, qtwords, Qt Widgets)
# Only window and the window module use Qt Widgets.
set(orbitplot_layout_errors "")
set(orbitplot_layout_orbit errors)
set(orbitplot_layout_picture errors)
set(orbitplot_layout_parallel errors Threads::Threads)
set(orbitplot_layout_scan parallel orbit errors)
set(orbitplot_layout_glyphs errors Freetype::Freetype)
set(orbitplot_layout_canvas picture glyphs orbit errors)
set(orbitplot_layout_files errors Threads::Threads)
set(orbitplot_layout_imagefile picture files modules errors PNG::PNG ZLIB::ZLIB dl)
set(orbitplot_layout_shading picture canvas parallel orbit errors)
set(orbitplot_layout_render shading canvas picture parallel orbit errors)
set(orbitplot_layout_renderfile imagefile files render picture parallel errors)
set(orbitplot_layout_explore render canvas picture parallel orbit errors Qt6::Core)
set(orbitplot_layout_animate render picture parallel errors)
set(orbitplot_layout_modules errors dl)
set(orbitplot_layout_video files picture modules errors dl)
set(orbitplot_layout_window explore analysis datafile render imagefile scan files canvas picture parallel orbit errors
  Qt6::Widgets)
set(orbitplot_layout_analysis canvas parallel orbit errors)
set(orbitplot_layout_datafile files orbit errors)
set(orbitplot_layout_cli animate video datafile render imagefile scan errors)
set(orbitplot_layout_qtwords cli Qt6::Core)
set(orbitplot_layout_appcommon errors)
set(orbitplot_layout_orbitplot appcommon modules cli animate video analysis datafile renderfile render imagefile scan files canvas parallel orbit errors)
set(orbitplot_layout_orbitplot-images picture Qt6::Gui)
set(orbitplot_layout_orbitplot-python appcommon cli renderfile analysis datafile render imagefile scan parallel orbit
    errors Python::NumPy Python::Module pybind11::headers pybind11::module)
set(orbitplot_layout_orbitplot-window appcommon window explore render imagefile files canvas orbit errors cli qtwords
  Qt6::Widgets)

# Stops the configuration when a target links anything the layout does
# not allow it.
function(orbitplot_check_layout)
  set(targets errors picture orbit parallel scan glyphs canvas files imagefile shading render renderfile explore animate modules video window analysis datafile cli qtwords appcommon orbitplot orbitplot-images orbitplot-window)
  if(TARGET orbitplot-python)
    list(APPEND targets orbitplot-python)
  endif()
  foreach(target IN LISTS targets)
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
