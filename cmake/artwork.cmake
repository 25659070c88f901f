# Artwork is kept as text pixel maps (*.pxm) and turned into BMP/ICO files at build time.
find_program(PYTHON3 python3 REQUIRED)

# artwork(<output-list-var> <dir-for-outputs> <src.pxm:out.ext>...)
function(artwork outvar outdir)
  set(outs)
  foreach(pair IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 0 src)
    list(GET parts 1 dst)
    get_filename_component(src "${src}" ABSOLUTE)
    set(out "${outdir}/${dst}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tools/pixmap.py "${src}" "${out}"
      DEPENDS "${src}" ${PROJECT_SOURCE_DIR}/tools/pixmap.py
      COMMENT "Drawing ${dst}")
    list(APPEND outs "${out}")
  endforeach()
  set(${outvar} ${outs} PARENT_SCOPE)
endfunction()
