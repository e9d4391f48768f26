/*
 * Keeps the program's menus as flat constant arrays and hands one out by menu id. Nesting is
 * written as brackets: a Popup entry opens a level, the entries after it belong to that level, and
 * EndPopup closes it, so a reader has to walk a table in order and track the depth. The macros are
 * pieces shared between tables. The project menu alone is not handed out as written: MenuTable
 * first replaces its marker entry with one command per toolpath kind and keeps that copy for later
 * calls.
 */
#include "resources/MenuTables.h"

#include "resources/ToolpathKinds.h"

#include <vector>

namespace {

using K = MenuEntry::Kind;

// The text is a view and is not copied, so the characters must outlive the entry. Literals do. An
// ampersand goes before the letter used as mnemonic and a tab before the shortcut shown; both stay
// in the text as written.
constexpr MenuEntry Cmd(int id, std::u16string_view text)
{
    return {K::Command, id, text};
}
constexpr MenuEntry Sep()
{
    // Separators, popups and popup ends all carry id 0, so an id means something only after the
    // kind has been found to be Command.
    return {K::Separator, 0, {}};
}
constexpr MenuEntry Pop(std::u16string_view text)
{
    // Each Pop needs its own End further down the same table. The pairing is kept by hand: with
    // one End missing, the entries that follow would fall inside this popup instead of beside it.
    return {K::Popup, 0, text};
}
constexpr MenuEntry End()
{
    // Closes the innermost popup still open. In the Crear menu, Pop(u"Círculo"), one Cmd and End()
    // make a submenu of a single item, and the next Cmd is back in Crear.
    return {K::EndPopup, 0, {}};
}
// Stands for one command item per toolpath kind with a command, in the
// kinds' order; never handed out.
constexpr int kToolpathKindsMarker = -1;
// The placeholder takes the Command kind with id -1, a value no other entry written in these
// tables uses, so WithToolpathKinds can tell it from real commands. A table holding it must go
// through that function before it is returned.
constexpr MenuEntry ToolpathKindItems()
{
    return {K::Command, kToolpathKindsMarker, {}};
}

// Look-and-feel popups shared by both menus.
#define DZ_THEME_MENUS                                                  \
    Pop(u"Tema visual"),                                                \
        Cmd(32778, u"Office 2000"), Cmd(32773, u"Office XP"),            \
        Cmd(32774, u"Office 2003"), Cmd(32775, u"Windows XP"),           \
    End(),                                                              \
    Pop(u"Caja de herramientas"),                                       \
        Cmd(32859, u"Personalizado"), Sep(),                            \
        Cmd(32850, u"Office 2000"), Cmd(32851, u"Office 2003"),          \
        Cmd(32852, u"WinXP nativo"), Cmd(32853, u"Office 2000 normal"),  \
        Cmd(32854, u"Office XP normal"), Cmd(32855, u"Office 2003 normal"), \
        Cmd(32856, u"WinXP normal nativo"), Sep(),                      \
        Cmd(32858, u"Animación"),                                       \
        Cmd(32777, u"Mostrar etiquetas de caja de herramientas"),        \
    End()

// The ids do not run on: files 1 and 2 are 33006 and 33007, files 3 to 5 are 33011 to 33013, and
// files 6 to 8 are 33115 to 33117. A file's number therefore can't be had by subtracting one base
// from its id. As in the other shared pieces, the last entry has no comma, because the table that
// uses the macro adds it.
#define DZ_SAMPLE_FILES                                                 \
    Pop(u"Archivos de &ejemplo"),                                       \
        Cmd(33006, u"Cargar archivo 1 de demostración"),                \
        Cmd(33007, u"Cargar archivo 2 de demostración"),                \
        Cmd(33011, u"Cargar archivo 3 de demostración"),                \
        Cmd(33012, u"Cargar archivo 4 de demostración"),                \
        Cmd(33013, u"Cargar archivo 5 de demostración"),                \
        Cmd(33115, u"Cargar archivo 6 de demostración"),                \
        Cmd(33116, u"Cargar archivo 7 de demostración"),                \
        Cmd(33117, u"Cargar archivo 8 de demostración"),                \
    End()

// The 3D view's commands, while it is the active view.
#define DZ_VIEW_3D_MENU                                                 \
    Pop(u"Vista 3D"),                                                   \
        Cmd(32800, u"Zoom para dibujar\tF6"), Cmd(32977, u"Ver 3D isométrica"), \
        Cmd(33045, u"Ver por X"), Cmd(33046, u"Ver por Y"), Sep(),       \
        Cmd(32869, u"Vista sombreada de color"), Cmd(32870, u"Usar fondo sombreado"), \
        Cmd(32889, u"La luz sigue al visor"), Cmd(32916, u"Dibujar origen"), Sep(), \
        Cmd(32906, u"Dibujar movimientos rápidos"),                     \
        Cmd(32907, u"Dibujar movimientos de hundimiento"),              \
        Cmd(32908, u"Dibujar movimientos de retroceso"),                \
        Cmd(32909, u"Dibujar con movimientos de avance"), Sep(),        \
        Cmd(33122, u"Guardar imagen sombreada"),                        \
    End()

// Expands to more than one popup: the quality submenu is closed first, and the three commands
// after it land beside it, in whatever popup encloses the macro. In both tables that is
// Trayectorias.
#define DZ_SIMULATION_SETTINGS                                          \
    Pop(u"Calidad de simulación"),                                      \
        Cmd(32999, u"Calidad estándar"), Cmd(33000, u"Alta calidad"),    \
        Cmd(33001, u"Calidad óptima"),                                  \
    End(),                                                              \
    Cmd(32890, u"Mostrar tiempo de simulación"),                        \
    Cmd(32892, u"Actualizar simulación cada retroceso"),                \
    Cmd(33163, u"Abrir automáticamente vista 3D")

// A complete top-level popup, used as the last item of both main menus, so one edit here changes
// the help menu with and without a project.
#define DZ_HELP_MENU                                                    \
    Pop(u"Ay&uda"),                                                     \
        Cmd(57670, u"Contenido de la Ayuda"),                           \
        Cmd(33042, u"Novedades de esta versión"), Sep(),                \
        Cmd(33022, u"Preguntas frecuentes"),                            \
        Cmd(33023, u"Dónde preguntar"),                                 \
        Cmd(33041, u"Tutoriales"), Sep(),                               \
        Cmd(57664, u"&Acerca de Dravon Zentaro..."),                    \
    End()

// Holds no toolpath marker and is returned as it stands. Putting ToolpathKindItems() in here would
// hand the -1 entry to callers, unless MenuTable also passed this table through WithToolpathKinds.
constexpr MenuEntry kWithoutProject[] = {
    Pop(u"&Archivo"),
        Cmd(57600, u"&Nuevo\tCtrl+N"), Cmd(57601, u"&Abrir...\tCtrl+O"), Sep(),
        DZ_SAMPLE_FILES, Sep(),
        Cmd(57616, u"Archivo reciente"), Sep(),
        Cmd(57665, u"&Salir"),
    End(),
    Pop(u"&Ver"),
        Cmd(32974, u"Mostrar ficha Dibujo"), Cmd(32915, u"Mostrar ficha Trayectorias de herramientas"),
        Cmd(32917, u"Mostrar vista 3D"), Sep(),
        DZ_THEME_MENUS,
    End(),
    Pop(u"&Trayectorias"),
        Cmd(32904, u"Configurar material"), Cmd(32937, u"Tamaño &material"), Sep(),
        Cmd(32913, u"Simular trayectorias de herramientas"), DZ_SIMULATION_SETTINGS, Sep(),
        Cmd(33031, u"Base de datos de herramientas"),
    End(),
    DZ_HELP_MENU,
};

// Only the source for the project menu: the marker sits in Trayectorias, so callers get the
// expanded copy. An id can occur twice with different texts, as 32800 does in Ver ("Zoom dibujo")
// and in its Vista 3D submenu ("Zoom para dibujar"), so a search by id may meet either one. The
// Cerrar vector popup is spelled out here, and a change to its commands has to be made in
// DZ_CLOSE_VECTOR_MENU as well.
constexpr MenuEntry kWithProject[] = {
    Pop(u"&Archivo"),
        Cmd(57600, u"&Nuevo\tCtrl+N"), Cmd(57601, u"&Abrir...\tCtrl+O"), Cmd(57602, u"&Cerrar"),
        Cmd(57603, u"&Guardar\tCtrl+S"), Cmd(57604, u"Guardar c&omo..."), Sep(),
        Cmd(32849, u"&Importar...\tCtrl+I"), Cmd(33125, u"Importar mapa de bits..."),
        Cmd(33043, u"Cargar trayectoria herramienta Imbrelo"),
        Pop(u"&Exportar"),
            Cmd(33088, u"Vectores seleccionados a &EPS"), Cmd(33089, u"Vectores seleccionados a &DXF"),
            Cmd(33106, u"Vectores seleccionados en &AI"),
        End(),
        Sep(), DZ_SAMPLE_FILES, Sep(),
        Cmd(57616, u"Archivo reciente"), Sep(),
        Cmd(57665, u"&Salir"),
    End(),
    Pop(u"&Editar"),
        Cmd(57643, u"&Deshacer\tCtrl+Z"), Cmd(57644, u"&Rehacer\tCtrl+Y"), Sep(),
        Cmd(57635, u"&Cortar\tCtrl+X"), Cmd(57634, u"C&opiar\tCtrl+C"), Cmd(57637, u"&Pegar\tCtrl+V"),
        Cmd(33061, u"Eliminar\tSupr"), Sep(),
        Cmd(32981, u"Seleccionar &todos los vectores\tCtrl+A"), Cmd(33082, u"&Anular toda la selección"),
        Cmd(32995, u"Seleccionar todos los vectores &abiertos"),
        Cmd(33002, u"Seleccionar todos los vectores duplicados"),
        Cmd(33141, u"Seleccionar todos los vectores en capa actual"), Sep(),
        Cmd(33078, u"A&grupar vectores"), Cmd(33079, u"D&esagrupar vectores"), Sep(),
        Cmd(33132, u"Romper bloque de texto en líneas"), Cmd(33077, u"Con&vertir texto en curvas"),
    End(),
    Pop(u"&Ver"),
        Cmd(32795, u"Panorámica"), Cmd(32798, u"Cuadro de zoom"), Cmd(32800, u"Zoom dibujo"),
        Cmd(32958, u"Zoom seleccionado"), Cmd(33047, u"Zoom pieza a máquina"),
        Cmd(32991, u"Actualizar vista 2-D\tF5"), Sep(),
        Cmd(32918, u"Mostrar vista 2D"), Cmd(32917, u"Mostrar vista 3D"),
        DZ_VIEW_3D_MENU,
        Cmd(32974, u"Mostrar ficha Dibujo"), Cmd(32915, u"Mostrar ficha Trayectorias de herramientas"), Sep(),
        Cmd(33159, u"Guías visibles"), Cmd(33160, u"Eliminar todas las guías"),
        Cmd(33151, u"Opciones de pinzamiento\tF4"), Sep(),
        DZ_THEME_MENUS,
    End(),
    Pop(u"&Crear"),
        Pop(u"Círculo"), Cmd(32787, u"Centro y radio"), End(),
        Cmd(32829, u"Dibujar elipse"), Cmd(32827, u"Dibujar rectángulo"), Cmd(32826, u"Dibujar polilínea"),
        Cmd(32848, u"Dibujar polilínea lineal"), Cmd(32828, u"Dibujar polígono"), Cmd(33155, u"Dibujar estrella"),
        Sep(),
        Cmd(32831, u"Dibujar texto"), Cmd(33055, u"Composición automática del texto"),
        Cmd(33134, u"Texto sobre una curva"), Cmd(33130, u"Disposición placa"), Sep(),
        Cmd(33126, u"Trazar mapa de bits"), Cmd(33054, u"Crear trama"),
    End(),
    Pop(u"V&ectores"),
        Cmd(32923, u"Seleccionar cursor"), Cmd(32924, u"Modo Edición de nodo"),
        Cmd(33142, u"Cursor de transformación"), Cmd(33058, u"Modo Edición de texto"), Sep(),
        Cmd(32925, u"Mover"), Cmd(32926, u"Escala"), Cmd(32927, u"Rotar"), Cmd(32928, u"Espejo"), Sep(),
        Cmd(32867, u"Compensar"), Cmd(32861, u"Soldar vectores"), Cmd(32862, u"Restar vectores"),
        Cmd(32863, u"Superponer vectores"), Cmd(32864, u"Diferenciar vectores"), Sep(),
        Cmd(32994, u"&Unir vectores"),
        Pop(u"&Unir vectores..."),
            Cmd(33091, u"Con una &línea"), Cmd(33092, u"Con una &curva suave"), Cmd(33093, u"Mover &puntos finales"),
        End(),
        Pop(u"Cerrar vector..."),
            Cmd(33096, u"Con una &línea"), Cmd(33095, u"Con una &curva suave"), Cmd(33097, u"&Mover puntos finales"),
        End(),
        Sep(),
        Cmd(33161, u"Crear Redondeos"), Cmd(33133, u"Copiar matriz"), Cmd(33144, u"Pegar a lo largo de los vectores"),
        Cmd(33127, u"Herramienta Medición"), Sep(),
        Pop(u"Alinear"),
            Cmd(32948, u"Centrar en el material (F9)"), Cmd(33101, u"Centrar horizontalmente en el material"),
            Cmd(33102, u"Centrar verticalmente en el material"), Sep(),
            Cmd(32949, u"Centrar"), Cmd(32950, u"Izquierda"), Cmd(32945, u"Derecha"), Cmd(32946, u"Arriba"),
            Cmd(32947, u"Abajo"), Cmd(32953, u"Centrar horizontalmente"), Cmd(32954, u"Centrar verticalmente"),
        End(),
    End(),
    Pop(u"&Trayectorias"),
        Cmd(32904, u"Configurar material"), Cmd(32937, u"Tamaño &material"), Sep(),
        ToolpathKindItems(),
        Cmd(33063, u"Lengüetas en trayectorias"), Sep(),
        Cmd(32900, u"Editar trayectoria de herramienta"), Cmd(33064, u"Copiar trayectoria de herramienta"),
        Cmd(32898, u"Eliminar trayectoria de herramienta"), Cmd(33129, u"Recalcular todas las trayectorias"),
        Cmd(32957, u"Tiempo de trayectoria de herramienta"), Cmd(32902, u"Guardar trayectoria de herramienta"), Sep(),
        Cmd(32913, u"Simular trayectorias de herramientas"), DZ_SIMULATION_SETTINGS, Sep(),
        Cmd(33031, u"Base de datos de herramientas"),
    End(),
    DZ_HELP_MENU,
};

// The right-button menus of the 2D view: the selection's (221), a node's
// while nodes are edited (317) and a span's (142). Each is one popup.
#define DZ_CLOSE_VECTOR_MENU                                            \
    Pop(u"Cerrar vector..."),                                           \
        Cmd(33096, u"Con una &línea"), Cmd(33095, u"Con una &curva suave"), \
        Cmd(33097, u"&Mover puntos finales"),                           \
    End()

// The editing items repeat the ids of the Editar menu, so both places send the same commands,
// though some mnemonics differ: 32995 has its ampersand before the "a" of "abiertos" there and
// before the "b" here. A changed id has to be changed in both tables.
constexpr MenuEntry kSelectionMenu[] = {
    Pop(u"Selección"),
        Cmd(57643, u"&Deshacer\tCtrl+Z"), Cmd(57644, u"&Rehacer\tCtrl+Y"), Sep(),
        Cmd(57635, u"&Cortar\tCtrl+X"), Cmd(57634, u"C&opiar\tCtrl+C"), Cmd(57637, u"&Pegar\tCtrl+V"),
        Cmd(33061, u"Eliminar\tSupr"), Sep(),
        Cmd(33082, u"&Anular toda la selección"), Cmd(32981, u"Seleccionar &todos los vectores\tCtrl+A"),
        Cmd(32995, u"Seleccionar todos los vectores a&biertos"),
        Cmd(33002, u"Seleccionar todos los vectores dup&licados"),
        Cmd(33141, u"Seleccionar todos los vectores en capa actual"), Sep(),
        Cmd(33078, u"A&grupar vectores"), Cmd(33079, u"D&esagrupar vectores"), Sep(),
        Cmd(33132, u"Romper bloque de texto en líneas"), Cmd(33077, u"Con&vertir texto en curvas"), Sep(),
        Pop(u"&Unir vectores..."),
            Cmd(33091, u"Con una &línea"), Cmd(33092, u"Con una &curva suave"), Cmd(33093, u"Mover &puntos finales"),
        End(),
        DZ_CLOSE_VECTOR_MENU, Sep(),
        Cmd(33098, u"Modo Edición de nodo\tN"), Sep(),
        Pop(u"Líneas guía"),
            Cmd(33148, u"Inserta Horizontal"), Cmd(33149, u"Inserta Vertical"),
        End(),
    End(),
};

// The letters after the tabs belong to this menu alone: C stands beside 33053 here but beside
// 33072 in kSpanMenu, and D beside 33051 here but 33073 there. 33098 is the command kSelectionMenu
// offers for entering node editing, here under the text for leaving it.
constexpr MenuEntry kNodeMenu[] = {
    Pop(u"Edición de nodo"),
        Cmd(33051, u"Eliminar punto\tD"), Cmd(33052, u"Suavizar punto\tS"), Cmd(33053, u"Cortar vector\tC"),
        Cmd(33070, u"Hacer punto de inicio\tP"), Sep(),
        DZ_CLOSE_VECTOR_MENU, Sep(),
        Cmd(33098, u"Salir del modo Edición de nodo\tN"), Sep(),
        Cmd(33140, u"Propiedades...\tX"),
    End(),
};

// The first three items are not in id order: line is 32811, Bézier 32813 and arc 32812. An item's
// position therefore can't be worked out from its id.
constexpr MenuEntry kSpanMenu[] = {
    Pop(u"Tramo"),
        Cmd(32811, u"en &línea\tL"), Cmd(32813, u"en &Bézier\tB"), Cmd(32812, u"en &arco\tA"), Sep(),
        Cmd(32990, u"Insertar un &punto\tI"), Cmd(33072, u"&Cortar vector\tC"), Cmd(33073, u"&Eliminar tramo\tD"),
        Sep(),
        DZ_CLOSE_VECTOR_MENU, Sep(),
        Cmd(33098, u"Salir del modo Edición de nodo\tN"),
    End(),
};

#undef DZ_CLOSE_VECTOR_MENU

#undef DZ_THEME_MENUS
#undef DZ_SAMPLE_FILES
#undef DZ_SIMULATION_SETTINGS
#undef DZ_VIEW_3D_MENU
#undef DZ_HELP_MENU

// The menu with the toolpath kinds' items in place of their marker.
std::vector<MenuEntry> WithToolpathKinds(std::span<const MenuEntry> menu)
{
    // Builds a new list and leaves the constant table untouched. A table of n entries with one
    // marker and k kinds that have a command gives n - 1 + k entries; with k at 0 the marker
    // simply disappears and its neighbours close up.
    std::vector<MenuEntry> entries;
    for (const MenuEntry& entry : menu) {
        // Anything but the marker is copied in its place, popup ends included, so the nesting of
        // the result matches the source.
        if (entry.kind != K::Command || entry.id != kToolpathKindsMarker) {
            entries.push_back(entry);
            continue;
        }
        // Kinds whose command is 0 get no item. The others follow in list order at the marker's
        // position, inside the popup that held it. Their menuText is only viewed, so it must stay
        // valid as long as the finished menu is in use.
        for (const ToolpathKind& kind : dz::resources::ToolpathKinds())
            if (kind.command != 0)
                entries.push_back(Cmd(kind.command, kind.menuText));
    }
    return entries;
}

} // namespace

// The span borrows storage that lasts for the whole run, so a caller may keep it and must not try
// to release it.
std::span<const MenuEntry> dz::resources::MenuTable(int menuId)
{
    // Built once, on the first call for any menu id, and reused from then on; a toolpath kind
    // added later would not show up. As the vector is never changed afterwards, spans into it stay
    // valid. C++ also guarantees that simultaneous first calls build it only once.
    static const std::vector<MenuEntry> withProject = WithToolpathKinds(kWithProject);
    switch (menuId) {
    case kMenuWithoutProject: return kWithoutProject;
    case kMenuWithProject: return withProject;
    case kMenuSelection: return kSelectionMenu;
    case kMenuNodeEdit: return kNodeMenu;
    case kMenuSpan: return kSpanMenu;
    // An unknown id is not reported as an error: the caller gets an empty span, and a loop over it
    // does nothing.
    default: return {};
    }
}
