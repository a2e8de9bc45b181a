# Copies a few real content files of each kind into the fuzz seed folders:
#   cmake -DSOURCE=<assets/data> -DASSET_ROOT=<built asset root> -DOUT=<folder> -P SeedCorpus.cmake
# Files that are not there (a partly built asset root) are left out.
set(levels ${SOURCE}/levelsGame/levels)
set(talking ${SOURCE}/levelsGame/talking)
set(content ${levels}/level01.xml ${levels}/Chapter11.xml ${levels}/Chapter00.xml ${levels}/setting11.xml
  ${levels}/setting00.xml ${levels}/ENsummary.xml ${levels}/FIRSTtalking.xml ${levels}/HEROdetail.xml
  ${levels}/NPCdetail.xml ${talking}/EN/npc01.xml ${talking}/EN/npc02.xml)
set(sheets ${ASSET_ROOT}/platform00.plist ${ASSET_ROOT}/platform04.plist ${ASSET_ROOT}/heroact01.plist)
file(GLOB particles ${SOURCE}/particles/*.plist)

set(property_list ${content} ${sheets} ${particles})
set(content_check ${content} ${sheets})
set(animation_table ${levels}/HEROdetail.xml ${levels}/NPCdetail.xml)
set(sprite_sheet ${sheets})
set(particle ${particles})
set(settings)

foreach(target property_list content_check animation_table sprite_sheet particle settings)
  file(MAKE_DIRECTORY ${OUT}/${target})
  foreach(file ${${target}})
    if(EXISTS ${file})
      # a talking file keeps its language in the name: EN/npc01.xml -> EN-npc01.xml
      get_filename_component(dir ${file} DIRECTORY)
      get_filename_component(dir ${dir} NAME)
      get_filename_component(base ${file} NAME)
      file(COPY_FILE ${file} ${OUT}/${target}/${dir}-${base} ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endforeach()
