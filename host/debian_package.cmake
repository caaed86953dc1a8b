# The Debian package that scripts/package builds: whatever the install rules install, with
# the program stripped and the run-time dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR vendrilo)
set(CPACK_PACKAGE_CONTACT "vendrilo <pakiety@vendrilo.invalid>"
    CACHE STRING "Maintainer of the Debian package: name <e-mail>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service schedule for air-conditioning installers")
# Debian's description: lines of at most 80 characters, an empty line between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A desktop register for a small business that installs and services split"
  "air-conditioning units: clients and their units, the units overdue for"
  "service or due within 30 days, inspections and repairs with signed visit"
  "protocols, printed lists of overdue and upcoming services, reminder e-mails"
  "to clients, and a backup of every record to one JSON file."
  ""
  "The user interface is in Polish. The records stay on the user's computer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
