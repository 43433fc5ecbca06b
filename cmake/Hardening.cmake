# The release build (and so the packages) is hardened with Debian's own flags from
# dpkg-buildflags: _FORTIFY_SOURCE, the stack protector, format checks, and a read-only
# relocation table bound at start (relro, bind-now). Debian's compiler makes PIE programs by
# default, which dpkg-buildflags relies on too. Its -g and -O2 are left out: the packages are
# stripped, and the build type sets the optimisation.
option(SUDS_HARDEN "Harden the release build with dpkg-buildflags" ON)
find_program(SUDS_DPKG_BUILDFLAGS dpkg-buildflags)
if(SUDS_HARDEN AND SUDS_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT (SUDS_SANITIZE OR SUDS_FUZZ))
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${SUDS_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(REMOVE_ITEM flags -g -O2)
    set(SUDS_HARDEN_${kind} ${flags})
  endforeach()
  add_compile_options(${SUDS_HARDEN_CPPFLAGS} ${SUDS_HARDEN_CXXFLAGS})
  add_link_options(${SUDS_HARDEN_LDFLAGS})
endif()
