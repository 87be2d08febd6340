# cmake -DREADME=<README.md> -DSENTENCE=<layer order> -P ExpectReadmeLayers.cmake
# Passes when README states the layer order of the build ("platform → recipe → ..."), line breaks
# and runs of spaces read as one space.
file(READ "${README}" text)
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
string(FIND "${text}" "(${SENTENCE})" at)
if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not state the layer order \"(${SENTENCE})\"")
endif()
