# Builds one manual page: the scdoc source with each "<<include NAME>>" line replaced by the
# file NAME beside it, turned into roff by scdoc and compressed as Debian wants it.
# cmake -DSOURCE=page.1.scd -DROFF=build/page.1 -DSCDOC=... -DGZIP=... -P BuildManPage.cmake
get_filename_component(dir ${SOURCE} DIRECTORY)
file(READ ${SOURCE} text)
string(REGEX MATCHALL "<<include [A-Za-z0-9._-]+>>" includes "${text}")
foreach(include IN LISTS includes)
    string(REGEX REPLACE "<<include (.+)>>" "\\1" name "${include}")
    file(READ ${dir}/${name} fragment)
    string(REPLACE "${include}\n" "${fragment}" text "${text}")
endforeach()
file(WRITE ${ROFF}.scd "${text}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${ROFF}.scd OUTPUT_FILE ${ROFF}
                RESULT_VARIABLE failed)
if(failed)
    file(REMOVE ${ROFF})
    message(FATAL_ERROR "scdoc could not build ${ROFF} from ${SOURCE}")
endif()
# No hyphenation: a file name such as KOBRAN.BSY broken as KO-BRAN.BSY reads as another name.
file(READ ${ROFF} roff)
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n" roff "${roff}")
if(NOT roff MATCHES "\n\\.nh\n")
    message(FATAL_ERROR "no .TH line in ${ROFF} to put .nh after")
endif()
file(WRITE ${ROFF} "${roff}")
execute_process(COMMAND ${GZIP} -9 -n -c ${ROFF} OUTPUT_FILE ${ROFF}.gz RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${ROFF}")
endif()
