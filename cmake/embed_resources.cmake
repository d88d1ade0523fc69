# Writes OUT: a C++ source holding the identifiers (IDS, dvIDs.h) followed by
# every resource script of SCRIPTS (paths joined by "|") in their order, as
# one text the platform layer parses at start.
file(READ ${IDS} ids)
set(script "${ids}\n")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
foreach(f ${scripts})
  file(READ ${f} text)
  string(APPEND script "${text}\n")
endforeach()
file(WRITE ${OUT} "// Generated from resources/; do not edit.\nextern const char dvResourceScript[];\nconst char dvResourceScript[] = R\"DVRC(${script})DVRC\";\n")
