# Installs LumaroInstUtils.dll and lumaro-call.exe into bin/: the signed copies that
# `make sign` left in the signed folder when they were made from the very files this build
# holds now (each records the SHA-256 of its unsigned original), else the build's own.
# LUMARO_BUILD_DIR is set by the install rule; LUMARO_SIGNED_DIR in the environment names
# another signed folder (default: LUMARO_BUILD_DIR/signed), as for cmake/sign.sh.
set(signed_dir "$ENV{LUMARO_SIGNED_DIR}")
if(signed_dir STREQUAL "")
    set(signed_dir "${LUMARO_BUILD_DIR}/signed")
endif()
foreach(name LumaroInstUtils.dll lumaro-call.exe)
    set(file "${LUMARO_BUILD_DIR}/${name}")
    set(signed "${signed_dir}/${name}")
    if(EXISTS "${signed}" AND EXISTS "${signed}.unsigned-sha256")
        file(SHA256 "${file}" current)
        file(READ "${signed}.unsigned-sha256" recorded)
        string(STRIP "${recorded}" recorded)
        if(current STREQUAL recorded)
            set(file "${signed}")
        else()
            message(WARNING "${signed} was signed from an older build: installing the unsigned ${name}; "
                            "run `make sign` again")
        endif()
    endif()
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE PROGRAM FILES "${file}")
endforeach()
