-- Estrella V: dibuja una estrella de cinco puntas en la capa "Estrella",
-- su contorno desplazado 1 mm hacia dentro, y graba ese contorno con una
-- fresa en V de 60 grados (la trayectoria "Estrella V"). Sin un trabajo
-- abierto crea uno de 300 x 200 mm y 20 mm de grueso.
--
-- Todo lo que hace el script se deshace de una vez con Editar > Deshacer.

local PROFUNDIDAD = 1      -- mm bajo la superficie
local DESPLAZAMIENTO = 1   -- mm hacia dentro

-- Una estrella de `puntas` puntas centrada en (cx, cy): vértices alternos
-- en el radio exterior y en el interior, empezando arriba.
local function Estrella(cx, cy, exterior, interior, puntas)
  local contorno = Contour(0.001)
  for i = 0, 2 * puntas do
    local radio = (i % 2 == 0) and exterior or interior
    local angulo = math.pi / 2 + i * math.pi / puntas
    local x = cx + radio * math.cos(angulo)
    local y = cy + radio * math.sin(angulo)
    if i == 0 then
      contorno:AppendPoint(x, y)
    else
      contorno:LineTo(x, y)
    end
  end
  return contorno
end

-- La fresa en V de 60 grados de la base de datos de herramientas ("V-Bit 60",
-- la herramienta 6), con sus mismos valores, en milímetros como todas las de
-- la base: un trabajo que use también herramientas de la base nunca tiene dos
-- herramientas distintas con el mismo número.
local function FresaV()
  local fresa = Tool("V-Bit 60", Tool.VBit)
  fresa.InMM = true
  fresa.ToolDia = 12
  fresa.VBit_Angle = 60
  fresa.Stepdown = 2
  fresa.Stepover = 0.5
  fresa.FeedRate = 1000
  fresa.PlungeRate = 300
  fresa.RateUnits = Tool.MM_MIN
  fresa.SpindleSpeed = 18000
  fresa.ToolNumber = 6
  return fresa
end

function Main(carpeta)
  local trabajo = CadDocument()
  if not trabajo.Exists then
    local placa = Box2D(Point2D(0, 0), Point2D(300, 200))
    if not CreateNewDocument("Estrella V", placa, 20, true, true) then
      MessageBox("No se pudo crear un trabajo nuevo.")
      return false
    end
  end

  local mm = trabajo.InMM and 1 or 1 / 25.4
  local cx = trabajo.MinX + trabajo.Width / 2
  local cy = trabajo.MinY + trabajo.Height / 2
  local exterior = 0.35 * math.min(trabajo.Width, trabajo.Height)
  local estrella = Estrella(cx, cy, exterior, 0.4 * exterior, 5)

  local capa = trabajo.LayerManager:GetLayerWithName("Estrella")
  capa:AddObject(CreateCadContour(estrella))

  local figura = ContourGroup(true)
  figura:AddTail(estrella)
  local desplazada = figura:Offset(-DESPLAZAMIENTO * mm, 0, 1, false)
  if not desplazada or desplazada.IsEmpty then
    MessageBox("No se pudo desplazar la estrella.")
    return false
  end
  local pos = desplazada:GetHeadPosition()
  while pos do
    local contorno
    contorno, pos = desplazada:GetNext(pos)
    capa:AddObject(CreateCadContour(contorno))
  end

  local opciones = ExternalToolpathOptions()
  opciones.StartDepth = PROFUNDIDAD * mm
  opciones.CreatePreview = true
  local posicion = ToolpathPosData()
  posicion.InMM = trabajo.InMM
  posicion:EnsureHomeZIsSafe()

  local trayectoria = ExternalToolpath("Estrella V", FresaV(), posicion, opciones, desplazada)
  if trayectoria:Error() or not ToolpathManager():AddExternalToolpath(trayectoria) then
    MessageBox("No se pudo calcular la trayectoria de la estrella.")
    return false
  end
  trabajo:Refresh2DView()
  return true
end
