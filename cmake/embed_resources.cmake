# Writes OUT: a C++ source holding the identifiers (dvIDs.h) followed by every
# resource script of SRC, as one text the platform layer parses at start.
file(READ ${SRC}/dvIDs.h ids)
set(script "${ids}\n")
file(GLOB scripts ${SRC}/*.rc)
list(SORT scripts)
foreach(f ${scripts})
  file(READ ${f} text)
  string(APPEND script "${text}\n")
endforeach()
file(WRITE ${OUT} "// Generated from resources/; do not edit.\nextern const char dvResourceScript[];\nconst char dvResourceScript[] = R\"DVRC(${script})DVRC\";\n")
