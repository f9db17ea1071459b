# Run by `cmake --install`: writes the menu entry and the thumbnailer with the
# installed programs' paths (known only now: --prefix, DESTDIR), so they work for
# a prefix outside PATH. Set before: LINO_DESKTOP_SOURCE, LINO_BINDIR, LINO_DATADIR.
set(bindir "${CMAKE_INSTALL_PREFIX}/${LINO_BINDIR}")
foreach(program linoscope linoscope-cli)
  set(exec "${bindir}/${program}")
  # Inside quotes an Exec path may hold any character but these four (and %),
  # which would need escaping; such a prefix falls back to the program's name.
  if(exec MATCHES "[\"`$\\\\%]")
    set(exec "${program}")
  elseif(exec MATCHES "[] \t'><~|&;*?#()[]")
    set(exec "\"${exec}\"")
  endif()
  if(program STREQUAL "linoscope")
    set(LINO_EXEC_GUI "${exec}")
  else()
    set(LINO_EXEC_CLI "${exec}")
  endif()
endforeach()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LINO_DATADIR}")
foreach(pair "linoscope.desktop.in;applications/linoscope.desktop"
             "linoscope.thumbnailer.in;thumbnailers/linoscope.thumbnailer")
  list(GET pair 0 source)
  list(GET pair 1 target)
  message(STATUS "Installing: ${root}/${target}")
  configure_file("${LINO_DESKTOP_SOURCE}/${source}" "${root}/${target}" @ONLY)
endforeach()
