# plomat_package_part_missing(<message>): a part of what the package carries
# (makeraw, the menu icons, the manual pages) cannot be made, for want of a
# tool or a library that <message> names. Configuring warns and goes on
# without it, or, with PLOMAT_REQUIRE_PACKAGE_PARTS on, stops there:
# scripts/debPackage.sh sets it, so no package goes out with a part left out.
# (The developers' tools, which the package does not carry, only warn.)
option(PLOMAT_REQUIRE_PACKAGE_PARTS
  "Stop configuring when a part of the package cannot be made" OFF)

function(plomat_package_part_missing message)
  if(PLOMAT_REQUIRE_PACKAGE_PARTS)
    message(FATAL_ERROR "${message}")
  else()
    message(WARNING "${message}")
  endif()
endfunction()
