# Installs the package into the Python folder of the prefix being installed to (run by
# cmake --install; CMAKE_INSTALL_PREFIX is the prefix of this install, --prefix included).
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(KVX_PY_DIR)
  set(folder "${KVX_PY_DIR}")
elseif(prefix STREQUAL "/usr")
  set(folder "lib/python3/dist-packages")  # Debian's folder for its own packages
elseif(prefix STREQUAL "/usr/local")
  set(folder "lib/python${KVX_PY_VERSION}/dist-packages")  # where Debian's Python looks for local ones
else()
  # A user's ~/.local (its user site folder), a virtual environment, or any other prefix.
  set(folder "lib/python${KVX_PY_VERSION}/site-packages")
endif()
if(IS_ABSOLUTE "${folder}")
  set(package "${folder}/korvexa")
else()
  set(package "${prefix}/${folder}/korvexa")
endif()

file(GLOB sources "${KVX_PY_SOURCE}/*.py")
file(INSTALL DESTINATION "${package}" TYPE FILE FILES ${sources} "${KVX_PY_SOURCE}/py.typed")

# The library of the same prefix, named relative to the package so that the tree can be moved.
file(RELATIVE_PATH library "${package}" "${prefix}/${KVX_PY_LIBRARY}")
# Named by the destination, so that installs to several prefixes at once do not share the file.
string(SHA1 key "$ENV{DESTDIR}${package}")
set(location "${KVX_PY_BINARY}/location-${key}.py")
file(WRITE "${location}"
     "\"\"\"Where the install put the library, relative to this folder.\"\"\"\n\nLIBRARY = \"${library}\"\n")
file(INSTALL DESTINATION "${package}" TYPE FILE RENAME _location.py FILES "${location}")
file(REMOVE "${location}")
