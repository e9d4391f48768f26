-- Informe de la selección: recorre las capas del trabajo y los objetos
-- seleccionados, marca cada objeto seleccionado con el atributo
-- "Informe_Orden" (su número en la selección) y muestra un resumen.

local ATRIBUTO = "Informe_Orden"

local function Capas(trabajo)
  local lineas, objetos, capas = {}, 0, 0
  local gestor = trabajo.LayerManager
  local pos = gestor:GetHeadPosition()
  while pos do
    local capa
    capa, pos = gestor:GetNext(pos)
    if not capa.IsSystemLayer then
      capas = capas + 1
      objetos = objetos + capa.Count
      local estado = capa.Visible and "" or " (oculta)"
      lineas[#lineas + 1] = string.format("  %s: %d objetos%s", capa.Name, capa.Count, estado)
    end
  end
  return lineas, objetos, capas
end

function Main(carpeta)
  local trabajo = CadDocument()
  if not trabajo.Exists then
    MessageBox("No hay ningún trabajo abierto.")
    return false
  end

  local lineas, objetos, capas = Capas(trabajo)

  local seleccion = trabajo.Selection
  local seleccionados, contornos = 0, 0
  local pos = seleccion:GetHeadPosition()
  while pos do
    local objeto
    objeto, pos = seleccion:GetNext(pos)
    seleccionados = seleccionados + 1
    if CastCadObjectToCadContour(objeto) then
      contornos = contornos + 1
    end
    objeto:SetInt(ATRIBUTO, seleccionados)
  end

  local texto = "Capas del trabajo:\n" .. table.concat(lineas, "\n") ..
    string.format("\nTotal: %d objetos en %d capas\n", objetos, capas) ..
    string.format("Seleccionados: %d (%d contornos), marcados con el atributo %s", seleccionados, contornos, ATRIBUTO)
  if seleccionados > 0 then
    local caja = seleccion:GetBoundingBox()
    texto = texto .. string.format("\nCaja de la selección: %.2f x %.2f", caja.XLength, caja.YLength)
  end
  MessageBox(texto)
  return true
end
