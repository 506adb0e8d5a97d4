# Read by CPack when it packs: the private libraries sit in the staging tree,
# which is known only now, and dpkg-shlibdeps must find them there.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_TEMPORARY_DIRECTORY}/usr/${CPACK_ZELKOR_LIBDIR}")
endif()
