# The layer order of the subsystem libraries, and the checks that hold the libraries to it.
#
# MIRVAK_LAYERS (set in the top CMakeLists.txt) lists the layers lowest first; a layer of several
# folders names them with commas ("camera,metadata"). A library links only libraries of layers below
# its own (folders of one layer link none of each other), and since each library's include root
# holds only its own folder, it can include only what it links. MIRVAK_MODEL_LAYERS names the
# folders whose libraries are models: they link no Qt Widgets and a widget header does not compile
# in them.

# mirvak_layer_folders(<out>): the folders of MIRVAK_LAYERS, lowest first.
function(mirvak_layer_folders out)
    string(REPLACE "," ";" folders "${MIRVAK_LAYERS}")
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# mirvak_layer_rank(<folder> <out>): the position of <folder>'s layer in MIRVAK_LAYERS, or -1.
function(mirvak_layer_rank folder out)
    set(rank 0)
    foreach(layer IN LISTS MIRVAK_LAYERS)
        string(REPLACE "," ";" folders "${layer}")
        if(folder IN_LIST folders)
            set(${out} ${rank} PARENT_SCOPE)
            return()
        endif()
        math(EXPR rank "${rank} + 1")
    endforeach()
    set(${out} -1 PARENT_SCOPE)
endfunction()

# mirvak_layer_sentence(<out>): the order as README states it, "platform → recipe → ...".
function(mirvak_layer_sentence out)
    set(levels)
    foreach(layer IN LISTS MIRVAK_LAYERS)
        string(REPLACE "," ", " level "${layer}")
        list(APPEND levels "${level}")
    endforeach()
    list(JOIN levels " → " sentence)
    set(${out} "${sentence}" PARENT_SCOPE)
endfunction()

# mirvak_is_model_layer(<folder> <out>)
function(mirvak_is_model_layer folder out)
    if(folder IN_LIST MIRVAK_MODEL_LAYERS)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# mirvak_set_layer(<target>): records <target> as a library of the folder being added (the
# subsystem loop sets MIRVAK_LAYER) for mirvak_check_layers. A model library gets an include
# directory, ahead of Qt's, whose QtWidgets/qtwidgetsglobal.h stops the compile: every QtWidgets
# header includes it first.
function(mirvak_set_layer target)
    if(NOT MIRVAK_LAYER)
        message(FATAL_ERROR "${target}: a subsystem library is added only by the subsystem loop")
    endif()
    set_target_properties(${target} PROPERTIES MIRVAK_LAYER ${MIRVAK_LAYER})
    set_property(GLOBAL APPEND PROPERTY MIRVAK_LAYERED_LIBRARIES ${target})
    mirvak_is_model_layer(${MIRVAK_LAYER} model)
    if(model)
        set(guard ${PROJECT_BINARY_DIR}/model-guard)
        list(JOIN MIRVAK_MODEL_LAYERS ", " models)
        file(CONFIGURE OUTPUT ${guard}/QtWidgets/qtwidgetsglobal.h CONTENT
            "#error \"a model library (@models@) includes no Qt Widgets header\"\n" @ONLY)
        target_include_directories(${target} BEFORE PRIVATE ${guard})
    endif()
endfunction()

# mirvak_link_closure(<target> <out>): <target>'s links, direct and through the libraries of this
# project it links (PRIVATE ones included: they are linked into every program all the same).
function(mirvak_link_closure target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(NOT link OR link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            if(TARGET ${link})
                get_target_property(layer ${link} MIRVAK_LAYER)
                if(layer)
                    list(APPEND pending ${link})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# mirvak_check_layers(): stops the configure step when a subsystem library links a library of its
# own layer's other folders or of a layer above, or when a model library links Qt Widgets (itself
# or through what it links).
function(mirvak_check_layers)
    get_property(libraries GLOBAL PROPERTY MIRVAK_LAYERED_LIBRARIES)
    set(problems)
    foreach(library IN LISTS libraries)
        get_target_property(layer ${library} MIRVAK_LAYER)
        mirvak_layer_rank(${layer} rank)
        get_target_property(links ${library} LINK_LIBRARIES)
        get_target_property(interface_links ${library} INTERFACE_LINK_LIBRARIES)
        list(TRANSFORM interface_links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
        set(all_links ${links} ${interface_links})
        list(REMOVE_DUPLICATES all_links)
        foreach(link IN LISTS all_links)
            if(NOT TARGET "${link}")
                continue()
            endif()
            get_target_property(link_layer ${link} MIRVAK_LAYER)
            if(NOT link_layer OR link_layer STREQUAL layer)
                continue()
            endif()
            mirvak_layer_rank(${link_layer} link_rank)
            if(NOT link_rank LESS rank)
                list(APPEND problems "${library} (${layer}) links ${link} (${link_layer}), which is not below it")
            endif()
        endforeach()
        mirvak_is_model_layer(${layer} model)
        if(model)
            mirvak_link_closure(${library} closure)
            foreach(widgets Qt6::Widgets Qt::Widgets)
                if(widgets IN_LIST closure)
                    list(APPEND problems "${library} is a model library (${layer}) and links ${widgets}")
                endif()
            endforeach()
        endif()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " text)
        mirvak_layer_sentence(sentence)
        message(FATAL_ERROR "The libraries break the layer order (${sentence}):\n  ${text}")
    endif()
endfunction()
