# cmake -DTOP=<source folder> -P layoutcheck.cmake
cmake_minimum_required(VERSION 3.25)
# Each folder of the program includes only what lies beside it and in the
# folders below it: errors nothing of ours and no Qt; every other folder
# errors, and besides: orbit, parallel and glyphs nothing else and no Qt,
# canvas glyphs and orbit, files nothing else, imagefile picture, files and
# modules, imagewriters imagefile's module entries and picture, shading
# canvas, parallel and orbit, render shading and what it stands on, explore
# and animate render and what it stands on, video files and picture, window explore,
# analysis, datafile, render, shading, imagefile, files, canvas and orbit, analysis canvas,
# parallel and orbit, datafile files and orbit, cli animate, video,
# datafile, render, shading, imagefile and what they stand on, app all but
# window and explore, qtwords cli and what it stands on, windowapp app,
# window, cli, qtwords and what they stand on.
# picture, like orbit and parallel, nothing else and no Qt; canvas and
# every folder above it may include it too. canvas, shading, render,
# renderfile, animate, files, analysis, datafile, imagefile, video, cli,
# app and python are pure C++ as well: no Qt. modules errors only,
# and no Qt. scan parallel and orbit, and analysis's spectrum, and no
# Qt; cli, app and window (with parallel, for its search nearby) may
# include it. renderfile render, imagefile and what they stand on; app and
# the Python module (python) renderfile too, and the module app and cli and
# all they stand on but window and explore.
# Qt's widgets only in window and windowapp. What app/ shares with the
# window module (appcommon) is pure C++ too.
set(below_errors "")
set(below_orbit errors)
set(below_parallel errors)
set(below_picture errors)
set(below_glyphs errors)
set(below_scan analysis parallel orbit errors)
set(below_canvas picture glyphs orbit errors)
set(below_files errors)
set(below_imagefile picture files modules errors)
set(below_imagewriters imagefile picture errors)
set(below_shading picture canvas glyphs parallel orbit errors)
set(below_render shading picture canvas glyphs parallel orbit errors)
set(below_renderfile imagefile files render shading picture canvas glyphs parallel orbit errors)
set(below_explore render shading picture canvas glyphs parallel orbit errors)
set(below_animate render shading picture canvas glyphs parallel orbit errors)
set(below_modules errors)
set(below_video files picture modules errors)
set(below_window explore analysis datafile render shading imagefile scan files canvas glyphs picture parallel orbit errors)
set(below_analysis picture canvas glyphs parallel orbit errors)
set(below_datafile files orbit errors)
set(below_cli animate video datafile render shading imagefile scan files picture canvas glyphs parallel orbit errors)
set(below_app errors picture orbit parallel scan glyphs canvas files imagefile render renderfile shading animate modules video analysis datafile cli)
set(below_python app errors picture orbit parallel scan glyphs canvas files imagefile render renderfile shading animate modules video analysis datafile cli)
set(below_qtwords cli animate video datafile render shading imagefile scan files picture canvas glyphs parallel orbit errors)
set(below_windowapp app qtwords errors picture orbit parallel scan glyphs canvas files imagefile render shading explore animate video window analysis datafile cli)
set(widgets "<(QtWidgets/|Q(Widget|Application|PushButton|AbstractButton|MessageBox|[A-Za-z]*Dialog|MainWindow|Label|[A-Za-z]*Layout)>)")

set(faults "")
foreach(folder errors picture orbit parallel scan glyphs canvas files imagefile imagewriters shading render renderfile explore animate modules video window analysis datafile cli qtwords app windowapp python)
  file(GLOB sources ${TOP}/${folder}/*.h ${TOP}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
    get_filename_component(name ${source} NAME)
    foreach(line IN LISTS lines)
      if(line MATCHES "\"([^\"]+)\"")
        set(included ${CMAKE_MATCH_1})
        if(included MATCHES "^([^/]+)/")
          if(NOT CMAKE_MATCH_1 IN_LIST below_${folder})
            list(APPEND faults "${folder}/${name} includes ${included}")
          endif()
        elseif(NOT EXISTS ${TOP}/${folder}/${included})
          list(APPEND faults "${folder}/${name} includes ${included}, which is not beside it")
        endif()
      elseif(folder MATCHES "^(errors|picture|orbit|parallel|scan|glyphs|canvas|shading|render|renderfile|animate|files|analysis|datafile|modules|video|cli|app|python)$"
             AND line MATCHES "<(Q[A-Za-z/]*|png\\.h)>")
        list(APPEND faults "${folder}/${name} includes ${CMAKE_MATCH_0}: ${folder} is pure C++")
      elseif(folder STREQUAL "imagefile" AND line MATCHES "<(Q[A-Za-z/]*)>")
        list(APPEND faults "${folder}/${name} includes ${CMAKE_MATCH_0}: ${folder} is pure C++")
      elseif(NOT folder MATCHES "^(window|windowapp)$" AND line MATCHES "${widgets}")
        list(APPEND faults "${folder}/${name} includes ${CMAKE_MATCH_0}: only window and windowapp use Qt Widgets")
      endif()
    endforeach()
  endforeach()
endforeach()

# The command line's parser, help, numbers, colours, the words of its
# refusals and its test of standard output take no Qt, not even through a
# header of ours that does.
set(qtfree_cli colournames.cpp colournames.h givenwords.h message.cpp message.h numbertext.cpp numbertext.h
  optionhelp.cpp optionhelp.h optionparser.cpp optionparser.h standardoutput.cpp standardoutput.h utf8text.h
  wordtext.h)
foreach(name IN LISTS qtfree_cli)
  file(STRINGS ${TOP}/cli/${name} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "\"([^\"]+)\"" AND NOT CMAKE_MATCH_1 IN_LIST qtfree_cli)
      list(APPEND faults "cli/${name} includes ${CMAKE_MATCH_1}, which is not free of Qt")
    elseif(line MATCHES "<(Q[A-Za-z/]*)>")
      list(APPEND faults "cli/${name} includes ${CMAKE_MATCH_0}: it is free of Qt")
    endif()
  endforeach()
endforeach()

# What the program and its window module share from app/ (appcommon)
# takes no Qt, nor any header of ours but its own and those of errors/.
set(qtfree_app crashnote.cpp crashnote.h endsignals.cpp endsignals.h failure.cpp failure.h)
foreach(name IN LISTS qtfree_app)
  file(STRINGS ${TOP}/app/${name} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "\"([^\"]+)\"")
      set(included ${CMAKE_MATCH_1})
      if(NOT included IN_LIST qtfree_app AND NOT included MATCHES "^errors/")
        list(APPEND faults "app/${name} includes ${included}, which is not free of Qt")
      endif()
    elseif(line MATCHES "<(Q[A-Za-z/]*)>")
      list(APPEND faults "app/${name} includes ${CMAKE_MATCH_0}: it is free of Qt")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layout:\n  ${text}")
endif()
message(STATUS "every include keeps to the layout")
